#pragma once
// The administrator's options: a command line that is exactly "--help",
// "--version", "--cifrar-clave" or "--crear-base NOMBRE". No suite launcher passes these words (its
// launch lines are "@Key=value;" texts), so they never change a launch line's
// meaning.
#include <QStringList>
#include <cstdio>
#include <optional>

class Contexto;

// Put before an unattended launch line: records the prices the service gives even
// when the price checks would hold them back (after the administrator reviewed them).
inline const QString OpcionAceptarCotizacion = QStringLiteral("--aceptar-cotizacion");

// The option's exit status when the arguments (after the program's path) are one
// of the options; nullopt for a launch line.
std::optional<int> EjecutarOpcionAdministrador(Contexto& ctx, const QStringList& argumentos,
                                               std::FILE* entrada = stdin);

// The text of --help.
QString TextoAyuda();
