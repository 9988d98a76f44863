#pragma once
// The three failure styles of the suite's routines, each in one line at the call:
//   report and ask: if (!pasoReportado(ctx, "Cfg", [&]{ ... })) return "";
//   skip:           pasoSaltado([&]{ ... });
//   none:           plain code; the error reaches the caller.
#include "data/reportar_error.h"
#include "platform/error_ejecucion.h"

#include <QString>
#include <functional>

class Contexto;

// Runs a step; a failure is reported under the routine's name. Retry runs the step
// again, Ignore goes on (true); any other answer means "leave the routine" (false).
bool pasoReportado(Contexto& ctx, const QString& rutina, const std::function<void()>& paso);

// Runs a step, passing over a runtime error. Returns false when it failed.
bool pasoSaltado(const std::function<void()>& paso);
