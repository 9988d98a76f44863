#pragma once
// "--crear-base NOMBRE": creates the embedded database NOMBRE.sqlite beside the
// executable with the schema, for a company whose database is not the default
// one. The suite's launchers never pass it.
#include <QString>
#include <QStringList>

inline const QString OpcionCrearBase = QStringLiteral("--crear-base");

// Creates the database named by the option's one argument in the folder; says
// what it did on standard output (or why not on standard error) and returns the
// exit status: 0 when created, 5 otherwise.
int crearBaseDesdeLineaComando(const QStringList& argumentos, const QString& carpetaAplicacion);
