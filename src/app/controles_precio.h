#pragma once
// The checks that hold back a well-formed price that is probably wrong, before
// anything is recorded: an answer the service has not updated for days (stale)
// and a price far from the latest one recorded (a jump, such as a shifted
// decimal point). A held price is recorded only when somebody accepts it.
#include "app/consulta_web.h"
#include "platform/fecha_hora.h"
#include "platform/moneda.h"

#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class Contexto;
struct AjustesServicioWeb;

// The latest row of TA_COTIZACION: its date and each currency's price (dollar,
// euro, real); nullopt where the column is null.
struct UltimaCotizacion {
    FechaHora fecha;
    std::array<std::optional<Moneda>, 3> precios;
};

// One currency held back, and why.
struct PrecioRetenido {
    enum class Motivo { Antigua, Salto };
    Motivo motivo = Motivo::Antigua;
    size_t indice = 0;  // in monedasServicio()
    Moneda precio;      // the service's
    // Antigua: the answer's date and how many days before the server's date it is.
    QDateTime fechaActualizacion;
    qint64 dias = 0;
    // Salto: the latest recorded price, its date, and the change in tenths of a
    // percent (signed, rounded halves to even).
    Moneda anterior;
    FechaHora fechaAnterior;
    qint64 variacionDecimas = 0;
};

// Whether the latest row is recent enough to judge a jump against: recorded at
// most DiasComparacionMaxima calendar days before the server's date (`ahora`).
bool ultimaComparable(const std::optional<UltimaCotizacion>& ultima, FechaHora ahora,
                      const AjustesServicioWeb& ajustes);
// Why no jump could be judged ("sin cotización anterior ...", or the latest row's
// date and the setting); empty when it was judged.
QString textoSinComparacion(const std::optional<UltimaCotizacion>& ultima, FechaHora ahora,
                            const AjustesServicioWeb& ajustes);

// The three prices (dollar, euro, real) against the rules: stale when the answer's
// date is more than DiasAntiguedadMaxima calendar days before the server's date
// (`ahora`); jumped when the price differs from the same currency's latest
// recorded one by more than VariacionMaxima percent, computed exactly, when that
// row is recent (ultimaComparable). No date or no recent earlier price: nothing
// is judged.
std::vector<PrecioRetenido> controlarPrecios(const std::array<Moneda, 3>& precios, const FechasActualizacion& fechas,
                                             const std::optional<UltimaCotizacion>& ultima, FechaHora ahora,
                                             const AjustesServicioWeb& ajustes);

// The latest row at or before the given date-time, any day (literal already
// written by FormatoSQL).
QString sentenciaUltimaCotizacion(const QString& fechaLiteral);
// That row; nullopt when there is none. Errors of the session reach the caller.
std::optional<UltimaCotizacion> leerUltimaCotizacion(Contexto& ctx, FechaHora ahora);

// The server's date-time, the latest row and the rules together: what a recording
// would hold back now. sinComparacion, when given, receives textoSinComparacion.
std::vector<PrecioRetenido> revisarPrecios(Contexto& ctx, const AjustesServicioWeb& ajustes,
                                           const std::array<Moneda, 3>& precios, const FechasActualizacion& fechas,
                                           QString* sinComparacion = nullptr);
