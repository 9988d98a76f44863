#pragma once
// The program's one front door, what both programs' main() run: it reads the
// command line, chooses the command (app/comandos.h), runs it, and alone turns
// its result, a runtime error or the start-up's end into the exit status
// (platform/estados_salida.h) and the run's one final line on standard error and
// in RIZUD.LOG.
#include "app/comando.h"

#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <memory>

class Contexto;
class InterfazUsuario;
struct AjustesServicioWeb;

// Runs the program. `conVentanas` is used only when a display answers; null,
// nothing is ever shown. The exit status.
int ejecutarPrograma(int argc, char** argv, InterfazUsuario* conVentanas);

// The command line as read: the command it selects, that command's options and
// values, and the launch line; or why it cannot be used.
struct LineaComandos {
    const ComandoPrograma* comando = nullptr;  // null: `error` says why
    QString error;
    std::unique_ptr<QCommandLineParser> opciones;
    QStringList valores;
    // The arguments from the first one that holds a launch key ("@...") on.
    QString lineaLanzamiento;
    // True when the command takes its launch line from COTIZACION_LINEALANZAMIENTO:
    // the run without arguments, and every option on a database given none.
    bool lineaDelEntorno = false;
};

// Reads the arguments that follow the program's path. A first argument that does
// not start with "-" is a launch line (the run without an option); otherwise it
// must be exactly one option, with the values and options that command takes,
// and then perhaps a launch line.
LineaComandos analizarLineaComandos(const QStringList& argumentos);

// With the program's context made and its settings read: runs the command that
// the arguments select and reports how it ended; the exit status. `lineaDelEntorno`
// is COTIZACION_LINEALANZAMIENTO, the launch line of a command given none.
int ejecutarComando(Contexto& ctx, const AjustesServicioWeb& web, const QStringList& argumentos,
                    InterfazUsuario* interfaz, bool programaConVentanas, const QString& lineaDelEntorno = QString(),
                    std::FILE* entrada = stdin);
