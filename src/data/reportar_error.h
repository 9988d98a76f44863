#pragma once
// The one report of an unexpected runtime failure: a modal box with the error's
// number and description, one line in RIZUD.LOG, and the operator's answer.
#include "platform/error_ejecucion.h"

#include <QString>

class Contexto;

constexpr int EstiloReportePredeterminado = 18;  // Abort, Retry, Ignore + critical icon

// Returns the answer code; 0 when the error number is 0. Never raises.
int ReportarError(Contexto& ctx, const ErrorEjecucion& error, int estilo = EstiloReportePredeterminado,
                  const QString& rutina = QString());
