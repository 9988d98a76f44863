#pragma once
// The selling prices ("venta") of the US dollar, the euro and the Brazilian real
// from the exchange-rate web service.
#include "platform/moneda.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

struct AjustesServicioWeb;

struct MonedaServicio {
    QString nombre;  // as messages name it: "dólar", "euro", "real"
    QString ruta;    // path on the service
};

// The three currencies in the order their prices are assigned: dollar, euro, real.
const std::vector<MonedaServicio>& MonedasServicio();

// The price carried by one answer of the service. Raises a runtime error (number
// err::ErrorWeb) naming the currency and the cause when the answer has no valid
// price: not JSON, "venta" absent, null, not a number, zero or negative.
// `fechaActualizacion`, when given, gets the answer's "fechaActualizacion" (ISO
// 8601); nullopt when it is absent or not a date.
Moneda PrecioVentaDeRespuesta(const QString& cuerpo, const QString& moneda,
                              std::optional<QDateTime>* fechaActualizacion = nullptr);

// When the service last updated each price (dollar, euro, real), as it says.
using FechasActualizacion = std::array<std::optional<QDateTime>, 3>;

// An address as error messages show it: without a password, query or fragment.
QString DireccionParaMensajes(const QString& direccion);

// Fetches the three prices concurrently. A currency whose request or answer fails
// has no price: then nothing is returned and the runtime error names the currency
// and the cause, so no rate that was not really fetched is ever recorded.
// `fechas`, when given, gets each answer's "fechaActualizacion".
void ConsultarCotizacionesWeb(const AjustesServicioWeb& web, Moneda& dolar, Moneda& euro, Moneda& real,
                              FechasActualizacion* fechas = nullptr);
