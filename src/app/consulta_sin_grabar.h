#pragma once
// The dry run (--consultar): asks the service exactly as a recording does and
// says what a recording would do now, writing nothing: no row, no stamp, no
// access-log row, no line in the error log.
#include <QString>

class Contexto;
struct AjustesServicioWeb;

inline const QString OpcionConsultar = QStringLiteral("--consultar");

// Prints the report on standard output (the three prices, today's latest row and
// what a recording would do) and returns the status that recording would end
// with: 0 when it would record or stamp. A failure also goes to standard error as
// one line. Needs the open session of the start-up.
int consultarSinGrabar(Contexto& ctx, const AjustesServicioWeb& web);
