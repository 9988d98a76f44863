#pragma once
// A rate typed by the administrator ("dolar=1060,50; euro=1234,5; real=190,25"),
// recorded exactly as a fetched one and written to the audit trail.
#include "app/obtener_cotizacion.h"

#include <QString>

class Contexto;

struct CotizacionManual {
    Moneda dolar, euro, real;
};

// Reads the three prices: keys dolar (or dólar), euro and real, letter case
// ignored, each once, separated by ";"; a decimal comma or point, no thousands
// separator; rounded to four decimals as a fetched price. A missing, repeated or
// unknown key, or a value that is not a positive number, raises the
// invalid-argument error (5) with a message that names it.
CotizacionManual leerCotizacionManual(const QString& texto);

// Records a new row through sp_grabarCotizacion under the recording's lock and,
// in the same transaction, one audit row (GrabaAccion) naming the user and the
// three prices: either both are written or neither. Errors reach the caller.
ResultadoCotizacion grabarCotizacionManual(Contexto& ctx, const CotizacionManual& cotizacion);

// The audit row's text.
QString detalleCotizacionManual(const QString& usuario, const CotizacionManual& cotizacion);
