#pragma once
// The administrator's options: a command line that is exactly "--help",
// "--version", "--cifrar-clave", "--hay-pantalla" or "--crear-base NOMBRE". No
// suite launcher passes these words (its launch lines are "@Key=value;" texts),
// so they never change a launch line's meaning.
#include <QStringList>
#include <cstdio>
#include <optional>

class Contexto;

// Put before an unattended launch line: records the prices the service gives even
// when the price checks would hold them back (after the administrator reviewed them).
inline const QString OpcionAceptarCotizacion = QStringLiteral("--aceptar-cotizacion");

// Answers by its exit status alone whether a display answers (0) or not
// (SinPantalla), with the program's own check: for scripts that choose between
// the window and the unattended run. It needs nothing else, so it runs first.
inline const QString OpcionHayPantalla = QStringLiteral("--hay-pantalla");

// The option's exit status when the arguments (after the program's path) are one
// of the options; nullopt for a launch line.
std::optional<int> ejecutarOpcionAdministrador(Contexto& ctx, const QStringList& argumentos,
                                               std::FILE* entrada = stdin);

// A first argument that starts with "-" and is not exactly one of the options
// above (with its name for --crear-base): the usage on standard error and status
// 5, before anything else runs. nullopt for anything else.
std::optional<int> rechazarOpcionDesconocida(const QStringList& argumentos);

// The text of --help, and its lines on how to call the program.
QString textoAyuda();
QString textoUso();
