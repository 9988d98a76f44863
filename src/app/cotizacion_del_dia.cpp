/*
 * Reads the newest TA_COTIZACION row of the server's current day and turns its Moneda2, moneda3
 * and moneda4 columns into the rate window's captions. sentenciaCotizacionDelDia builds the query,
 * and leerCotizacionDelDia opens it read-only and formats each price to two decimals.
 */
#include "app/cotizacion_del_dia.h"

#include "app/fecha_servidor.h"
#include "app/fmt_moneda.h"
#include "data/contexto.h"

QString sentenciaCotizacionDelDia(const QString& fecha)
{
    // FECHA_HORA is compared as text in style 103 (dd/mm/yyyy), so fecha must use that form. TOP 1
    // with the descending order keeps only the day's latest row.
    return QStringLiteral("SELECT TOP 1 * FROM TA_COTIZACION WHERE  CONVERT(VARCHAR(10), FECHA_HORA, 103)='") + fecha +
           QStringLiteral("' ORDER BY FECHA_HORA DESC");
}

std::optional<LeyendasCotizacion> leerCotizacionDelDia(Contexto& ctx)
{
    // The day comes from FechaServidor, not from the workstation's clock.
    const QString fecha = FechaServidor(ctx).aDdMmAaaa();
    std::unique_ptr<Recordset> rs = ctx.sesion().AbrirRecordset(sentenciaCotizacionDelDia(fecha), nullptr,
                                                                cursor::SoloAdelante, bloqueo::SoloLectura, -1, true);
    // An empty result leaves the cursor at its start: today has no row.
    if (rs->bof()) { return std::nullopt; }
    auto leyenda = [&](const QString& prefijo, const QString& columna) {
        const QString valor = ctx.utilidades().ValorCampo(rs->campo(columna));
        return prefijo + FmtMoneda(ctx, valor, 2, false);
    };
    LeyendasCotizacion l;
    l.dolar = leyenda(QStringLiteral("DOLAR  $ "), QStringLiteral("Moneda2"));
    l.euro = leyenda(QStringLiteral("EURO    $ "), QStringLiteral("moneda3"));
    l.real = leyenda(QStringLiteral("REAL     $ "), QStringLiteral("moneda4"));
    return l;
}
