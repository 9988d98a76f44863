#pragma once
// Running the real program from a test, as a scheduler runs it.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// How a run of the program ended: its status (-1 when it crashed or was killed)
// and what it wrote on standard output and standard error.
struct Corrida {
    int estado;
    QString salida, error;
};

// The machine's environment without what is not the test's: no display (a run
// without one unless a test adds it), no proxy of the machine's (a case sets its
// own), the error log RIZUD.LOG in `carpeta` (TEMP and TMP) and a web time-out of
// 5 seconds.
QProcessEnvironment entornoCorrida(const QString& carpeta);

// Runs `exe` with `argumentos` in `carpeta` with `entorno`, after `delante` when
// given (a program that runs it, such as xvfb-run). A run still going after
// `limiteMs` fails the test and is killed.
Corrida correrPrograma(const QString& exe, const QStringList& argumentos, const QProcessEnvironment& entorno,
                       const QString& carpeta, int limiteMs, const QStringList& delante = {});
