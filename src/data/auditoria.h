#pragma once
// The audit trail: one row in V_MV_CPTEACCIONES per recorded action, sent as a
// single INSERT outside any transaction. Nothing is reported; a failed row is lost
// and its errors stay in the connection's error list.
#include "platform/fecha_hora.h"

#include <QString>
#include <functional>

class Contexto;

// The database server's clock (FechaServidor), passed in by the caller.
using RelojServidor = std::function<FechaHora()>;

// IdComplemento: an empty one becomes "0" (in the caller's variable too); one that
// is not a whole number is refused and no row is written. Every text value is a
// quoted literal with its apostrophes doubled. The sixth flag is not read.
void GrabaAccion(Contexto& ctx, const RelojServidor& FechaServidor, const QString& TC, const QString& IdComprobante,
                 QString& IdComplemento, bool EsAlta, bool EsModificacion, bool sexto, const QString& Detalle,
                 const QString& Cuenta, bool EsError);
