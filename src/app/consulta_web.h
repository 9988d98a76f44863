#pragma once
// The selling prices ("venta") of the US dollar, the euro and the Brazilian real
// from the exchange-rate web service.
#include "platform/moneda.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <memory>
#include <optional>
#include <vector>

struct AjustesServicioWeb;

struct MonedaServicio {
    QString nombre;   // as messages name it: "dólar", "euro", "real"
    QString ruta;     // path on the service
    QString columna;  // its price's column in TA_COTIZACION
};

// The three currencies in the order their prices are assigned: dollar, euro, real.
const std::vector<MonedaServicio>& monedasServicio();

// The price carried by one answer of the service. Raises a runtime error (number
// err::ErrorWeb) naming the currency and the cause when the answer has no valid
// price: not JSON, "venta" absent, null, not a number, zero or negative.
// `fechaActualizacion`, when given, gets the answer's "fechaActualizacion" (ISO
// 8601); nullopt when it is absent or not a date.
Moneda precioVentaDeRespuesta(const QString& cuerpo, const QString& moneda,
                              std::optional<QDateTime>* fechaActualizacion = nullptr);

// When the service last updated each price (dollar, euro, real), as it says.
using FechasActualizacion = std::array<std::optional<QDateTime>, 3>;

// An address as error messages show it: without a password, query or fragment.
QString direccionParaMensajes(const QString& direccion);

// A setting as the messages name it: "el ajuste Clave (\"valor\", origen)", the
// origin left out when unknown.
QString ajusteNombrado(const QString& clave, const QString& valor, const QString& origen);

// The base address that a service setting names: an https address with a host
// and no query or fragment, without its trailing "/"; nullopt when it is not one.
std::optional<QString> baseServicio(const QString& valor);

// Where a price came from: UrlServicio, or UrlServicioAlternativo when the first
// could not give it.
struct OrigenPrecio {
    bool alternativo = false;
    QString falloPrincipal;  // why UrlServicio gave no price, when alternativo
    // The answer that gave the price: the address asked (as messages show it),
    // its body as received and when it arrived (UTC).
    QString direccion;
    QString cuerpo;
    QDateTime recibido;
};
using OrigenesPrecios = std::array<OrigenPrecio, 3>;  // dollar, euro, real

// Fetches the three prices concurrently. A currency that UrlServicio cannot give
// for a reason another server could fix (no connection, time-out, a 5xx answer,
// an answer that is not a price) is asked of UrlServicioAlternativo, when set,
// with the same paths, checks and time-out. A currency that still has no price
// makes the whole query fail: nothing is returned and the runtime error names the
// currency, each address asked and its cause, so no rate that was not really
// fetched is ever recorded. `fechas`, when given, gets each answer's
// "fechaActualizacion" (from the service that gave the price); `origenes` where
// each price came from.
void ConsultarCotizacionesWeb(const AjustesServicioWeb& web, Moneda& dolar, Moneda& euro, Moneda& real,
                              FechasActualizacion* fechas = nullptr, OrigenesPrecios* origenes = nullptr);

// One line for the error log when a price came from UrlServicioAlternativo: which
// currencies and why UrlServicio did not give them; empty when none did.
QString textoPreciosAlternativos(const AjustesServicioWeb& web, const OrigenesPrecios& origenes);
