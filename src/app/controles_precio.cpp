/*
 * Holds back prices that look wrong before anything is recorded. revisarPrecios takes the server's
 * date-time, reads the latest TA_COTIZACION row at or before it through leerUltimaCotizacion, and
 * hands both to controlarPrecios. controlarPrecios flags each currency whose answer date is too
 * old, and only when ultimaComparable accepts the latest row, each currency whose change against
 * that row exceeds VariacionMaxima, judged by superaVariacion's exact integer comparison.
 * textoSinComparacion explains why no jump was judged, with the same precedence as that check.
 */
#include "app/controles_precio.h"

#include "app/ajustes_servicio_web.h"
#include "app/fecha_servidor.h"
#include "data/contexto.h"

namespace {

// |nuevo - anterior| / anterior * 100 > maximo, on the exact values: both prices are
// whole ten-thousandths and the limit an exact decimal, so no rounding decides.
// The limit has at most four digits and two decimals (VariacionMaxima), so both
// products stay far inside 128 bits.
bool superaVariacion(Moneda nuevo, Moneda anterior, const DecimalExacto& maximo)
{
    // Both sides are scaled to whole numbers before comparing. Example: nuevo 12000, anterior
    // 10000 units, maximo 15.5 (mantisa 155, escala 1): 2000*100*10 = 2,000,000 against 155*10000
    // = 1,550,000, so the limit is exceeded. The unsigned cast of anterior relies on the caller
    // passing only positive earlier prices.
    const Natural128 diferencia = Entero128::diferencia(nuevo.unidades(), anterior.unidades()).magnitud();
    return diferencia * 100 * potenciaDeDiez(maximo.escala()) >
           maximo.mantisa() * static_cast<uint64_t>(anterior.unidades());
}

}  // namespace

bool ultimaComparable(const std::optional<UltimaCotizacion>& ultima, FechaHora ahora, const AjustesServicioWeb& ajustes)
{
    if (!ultima) { return false; }
    // Whole calendar dates, so the time of day never matters; a row from yesterday at 23:59 is one
    // day old.
    const qint64 dias = ultima->fecha.aQDateTime().date().daysTo(ahora.aQDateTime().date());
    return dias <= ajustes.DiasComparacionMaxima;
}

QString textoSinComparacion(const std::optional<UltimaCotizacion>& ultima, FechaHora ahora,
                            const AjustesServicioWeb& ajustes)
{
    // No row is reported before the age test, and a comparable row gives the empty text that
    // callers read as "judged".
    if (!ultima) { return QStringLiteral("sin cotización anterior con la que juzgar el cambio de precio"); }
    if (ultimaComparable(ultima, ahora, ajustes)) { return QString(); }
    return QStringLiteral(
               "cambio de precio sin juzgar: la última cotización grabada es del %1, más de %2 días antes "
               "(DiasComparacionMaxima)")
        .arg(ultima->fecha.aQDateTime().date().toString(Qt::ISODate))
        .arg(ajustes.DiasComparacionMaxima);
}

std::vector<PrecioRetenido> controlarPrecios(const std::array<Moneda, 3>& precios, const FechasActualizacion& fechas,
                                             const std::optional<UltimaCotizacion>& ultima, FechaHora ahora,
                                             const AjustesServicioWeb& ajustes)
{
    std::vector<PrecioRetenido> retenidos;
    const QDate hoy = ahora.aQDateTime().date();
    const bool comparable = ultimaComparable(ultima, ahora, ajustes);
    // A currency can be held twice, once as Antigua and once as Salto, since both tests run
    // independently.
    for (size_t i = 0; i < precios.size(); ++i) {
        // Without an answer date the staleness test is skipped for that currency.
        if (fechas[i]) {
            // Calendar days at the server's date, so that every run of a day judges alike.
            const qint64 dias = fechas[i]->toLocalTime().date().daysTo(hoy);
            // Strictly greater: an answer exactly DiasAntiguedadMaxima days old passes.
            if (dias > ajustes.DiasAntiguedadMaxima) {
                PrecioRetenido r;
                r.motivo = PrecioRetenido::Motivo::Antigua;
                r.indice = i;
                r.precio = precios[i];
                r.fechaActualizacion = *fechas[i];
                r.dias = dias;
                retenidos.push_back(r);
            }
        }
        // A row that is too old, or a null column, leaves no earlier price, so no jump is judged.
        const std::optional<Moneda> anterior = comparable ? ultima->precios[i] : std::nullopt;
        // Requiring a positive earlier price keeps the division below and the unsigned product in
        // superaVariacion meaningful.
        if (anterior && *anterior > Moneda() && superaVariacion(precios[i], *anterior, ajustes.VariacionMaxima)) {
            PrecioRetenido r;
            r.motivo = PrecioRetenido::Motivo::Salto;
            r.indice = i;
            r.precio = precios[i];
            r.anterior = *anterior;
            r.fechaAnterior = ultima->fecha;
            // Signed change in tenths of a percent: 12000 against 10000 units gives
            // 2000*1000/10000 = 200, that is 20.0%; a fall gives a negative value.
            r.variacionDecimas = static_cast<qint64>(dividirRedondeandoPar(
                Entero128::diferencia(precios[i].unidades(), anterior->unidades()) * 1000, anterior->unidades()));
            retenidos.push_back(r);
        }
    }
    return retenidos;
}

QString sentenciaUltimaCotizacion(const QString& fechaLiteral)
{
    // The id tie-break picks the last inserted of several rows sharing the same FECHA_HORA.
    return QStringLiteral("SELECT TOP 1 * FROM TA_COTIZACION WHERE FECHA_HORA <= ") + fechaLiteral +
           QStringLiteral(" ORDER BY FECHA_HORA DESC, id DESC");
}

std::optional<UltimaCotizacion> leerUltimaCotizacion(Contexto& ctx, FechaHora ahora)
{
    cSesionDatos& sesion = ctx.sesion();
    std::unique_ptr<Recordset> rs =
        sesion.AbrirRecordset(sentenciaUltimaCotizacion(sesion.FormatoSQL(ahora.aQDateTime(), QStringLiteral("'"))),
                              nullptr, cursor::SoloAdelante, bloqueo::SoloLectura, -1, true);
    // An empty result means no row exists at or before ahora.
    if (rs->bof()) { return std::nullopt; }
    UltimaCotizacion u;
    u.fecha = rs->campo(QStringLiteral("FECHA_HORA")).aFechaHora();
    for (size_t i = 0; i < u.precios.size(); ++i) {
        // The column comes from monedasServicio by the same index, so prices stay in dollar, euro,
        // real order; a null column leaves nullopt.
        const Campo& c = rs->campo(monedasServicio()[i].columna);
        if (!c.nulo) { u.precios[i] = c.aMoneda(); }
    }
    return u;
}

std::vector<PrecioRetenido> revisarPrecios(Contexto& ctx, const AjustesServicioWeb& ajustes,
                                           const std::array<Moneda, 3>& precios, const FechasActualizacion& fechas,
                                           QString* sinComparacion)
{
    // One server date-time serves both for choosing the row and for judging ages, so both agree.
    const FechaHora ahora = FechaServidor(ctx);
    const std::optional<UltimaCotizacion> ultima = leerUltimaCotizacion(ctx, ahora);
    if (sinComparacion) { *sinComparacion = textoSinComparacion(ultima, ahora, ajustes); }
    return controlarPrecios(precios, fechas, ultima, ahora, ajustes);
}
