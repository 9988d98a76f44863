#pragma once
// The program's main job: fetch today's three prices and either record a new
// row through sp_grabarCotizacion or stamp the unchanged row's FH_VERIFICACION.
#include "app/consulta_web.h"
#include "app/controles_precio.h"
#include "odbc/ado.h"
#include "platform/fecha_hora.h"
#include "platform/moneda.h"

#include <QString>
#include <functional>
#include <optional>

class Contexto;
struct AjustesServicioWeb;

struct ResultadoCotizacion {
    bool grabada = false;   // true: a new row; false: today's latest row stamped
    bool retenida = false;  // true: prices held back by the checks, nothing written
    Moneda dolar, euro, real;
    FechaHora fecha;  // "@Fecha" of the new row, or the stamp
    // The prices the checks held back: refused when retenida, otherwise accepted.
    std::vector<PrecioRetenido> retenidos;
    OrigenesPrecios origenes;  // which service gave each price
    // Why no jump was judged (no recent earlier row); empty when it was.
    QString sinComparacion;
    // A new row replaced today's latest one, which was typed by hand: who typed
    // it ("ANA"), for the output line and the log; empty otherwise.
    std::optional<QString> manualReemplazada;
};

// Whether prices held back by the checks are recorded anyway (true) or not.
using DecidirRetenidos = std::function<bool(const std::vector<PrecioRetenido>&)>;

// The query of today's rows, latest first; fecha is "dd/mm/yyyy".
QString sentenciaCotizacionesDeHoy(const QString& fecha);
// The stamp of an unchanged row, with literals already written by FormatoSQL.
QString sentenciaVerificacion(const QString& fechaLiteral, const QString& idLiteral);
// The five input parameters of sp_grabarCotizacion, in order.
std::vector<Parametro> parametrosGrabarCotizacion(FechaHora fecha, Moneda dolar, Moneda euro, Moneda real);

// The first currency ("dólar", "euro", "real", in that order) whose amount in
// today's latest row (the recordset's current row) differs from the fetched
// price; a null amount differs. nullopt when all three are equal: the row is
// only stamped.
std::optional<QString> primeraMonedaQueCambio(const Recordset& hoy, Moneda dolar, Moneda euro, Moneda real);

// Records a new row of the three prices through sp_grabarCotizacion, dated by the
// server's clock read now; returns that date. The caller holds the recording's
// lock (BloqueoGrabacion). procesarEventos runs once right before the procedure
// executes; empty: nothing.
FechaHora grabarFilaCotizacion(Contexto& ctx, Moneda dolar, Moneda euro, Moneda real,
                               const std::function<void()>& procesarEventos = {});

// The id of the day's latest row (the highest); empty when the day has none.
// Under the recording's lock it is the row just recorded.
QString idUltimaCotizacionDelDia(Contexto& ctx, FechaHora dia);

// Errors reach the caller; nothing is written when a price could not be fetched.
// A price that came from UrlServicioAlternativo is said in the error log.
// procesarEventos runs once right before the procedure executes (the window
// repaints); empty: nothing. Prices that the checks hold back are written only
// when `decidir` says so (empty: never), and then with an audit row.
ResultadoCotizacion ObtenerCotizacion(Contexto& ctx, const AjustesServicioWeb& web,
                                      const std::function<void()>& procesarEventos = {},
                                      const DecidirRetenidos& decidir = {});
