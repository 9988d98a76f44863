#pragma once
// The dry run (--consultar): asks the service exactly as a recording does and
// says what a recording would do now, writing nothing: no row, no stamp, no
// access-log row, no line in the error log.
#include "app/comando.h"

#include <QString>

class Contexto;
struct AjustesServicioWeb;

// Prints the report on standard output (the three prices, today's latest row and
// what a recording would do) and returns the status that recording would end
// with: 0 when it would record or stamp; for a failure, the line that recording
// would write on standard error. Needs the open session of the start-up.
// lineaDelEntorno: the launch line came from COTIZACION_LINEALANZAMIENTO (for the
// command that records held prices).
ResultadoComando consultarSinGrabar(Contexto& ctx, const AjustesServicioWeb& web, bool lineaDelEntorno);
