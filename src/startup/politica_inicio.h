#pragma once
// The start-up's single error policy. A failure numbered 5 (invalid argument, for
// instance a launch key with no ";" after it) skips the failing step; any other
// failure ends the process. Ending the process is one thrown value, TerminarProceso,
// which the program's run alone catches: it closes the wait window, writes one line
// on standard error and one in RIZUD.LOG, and exits with the value's status.
//   pasoInicio(QStringLiteral("Colores"), [&] { ... });
#include "platform/error_ejecucion.h"
#include "platform/estados_salida.h"

#include <QString>
#include <functional>

class Contexto;

// Thrown to end the process from inside the start-up. `paso` names the step that
// failed, `motivo` says why; neither ever holds a password or a connection string.
struct TerminarProceso {
    int codigo;
    QString paso;
    QString motivo;
};

// Runs one step of the start-up. A failure numbered 5 is passed over (false); any
// other runtime error, or any other exception, ends the process with status 5.
bool pasoInicio(const QString& paso, const std::function<void()>& accion);

// Runs a part of a step, passing over a failure numbered 5 (false); any other
// failure goes on to the step's own policy. For routines that must skip one
// statement and go on with the next inside a step (the launch keys).
bool saltarArgumentoInvalido(const std::function<void()>& accion);

// Ends the process from the start-up with the given status.
[[noreturn]] void terminarInicio(int codigo, const QString& paso, const QString& motivo);

// The one line that tells the administrator why the start-up ended.
QString textoFinDelInicio(const TerminarProceso& fin);

// What the program does with a TerminarProceso before it exits: closes the wait
// window, writes the line on standard error and in RIZUD.LOG.
void informarFinDelInicio(Contexto& ctx, const TerminarProceso& fin);
