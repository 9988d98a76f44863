#pragma once
// A rate typed by the administrator ("dolar=1060,50; euro=1234,5; real=190,25"),
// recorded exactly as a fetched one and written to the audit trail.
#include "app/obtener_cotizacion.h"

#include <QString>
#include <array>
#include <optional>

class Contexto;

struct CotizacionManual {
    Moneda dolar, euro, real;
    QString tecleado;  // the text as the administrator typed it
};

// Prices by currency (dollar, euro, real), each given or not.
using PreciosPorMoneda = std::array<std::optional<Moneda>, 3>;

// Reads "dolar=1060,50; real=190,25": keys dolar (or dólar), euro and real,
// letter case ignored, each at most once, separated by ";"; a decimal comma or
// point, no thousands separator; rounded to four decimals once, from the text, as
// a fetched price. An unknown or repeated key, or a value that is not a positive
// number, raises the invalid-argument error (5) naming it after `opcion`.
PreciosPorMoneda leerPreciosPorMoneda(const QString& opcion, const QString& texto);
// The given prices in that form, with a decimal point ("dolar=2121.5; real=190.25").
QString textoPreciosPorMoneda(const PreciosPorMoneda& precios);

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

// Who typed today's row `id` by hand (the audit row that --grabar-cotizacion
// writes with it names the row); nullopt for a fetched row, or when the audit
// trail cannot be read.
std::optional<QString> autorCotizacionManual(Contexto& ctx, const QString& id);
// "reemplaza la cotización de hoy grabada a mano por ANA": said when a fetched
// rate replaces one typed by hand.
QString textoManualReemplazada(const QString& autor);
