#include "app/obtener_cotizacion.h"

#include "app/consulta_web.h"
#include "app/cotizacion_manual.h"
#include "app/fecha_servidor.h"
#include "app/precios_retenidos.h"
#include "app/procedencia.h"
#include "data/bloqueo_grabacion.h"
#include "data/contexto.h"
#include "data/registro_errores.h"

QString sentenciaCotizacionesDeHoy(const QString& fecha)
{
    return QStringLiteral("SELECT * FROM TA_COTIZACION WHERE CONVERT(VARCHAR(10), FECHA_HORA, 103)= '") + fecha +
           QStringLiteral("' ") + QStringLiteral(" order by id desc ");
}

QString sentenciaVerificacion(const QString& fechaLiteral, const QString& idLiteral)
{
    return QStringLiteral("UPDATE TA_COTIZACION SET FH_VERIFICACION=") + fechaLiteral + QStringLiteral(" WHERE ID=") +
           idLiteral;
}

std::vector<Parametro> parametrosGrabarCotizacion(FechaHora fecha, Moneda dolar, Moneda euro, Moneda real)
{
    auto importe = [](Moneda m) { return QVariant::fromValue(m); };
    // The date goes as ISO 8601 text: the server never misreads it, whatever the
    // workstation's regional date format.
    return {{QStringLiteral("@Fecha"), TipoParametro::TextoVariable, 250, fecha.aIso8601()},
            {QStringLiteral("@Moneda2"), TipoParametro::Moneda, 250, importe(dolar)},
            {QStringLiteral("@Moneda3"), TipoParametro::Moneda, 250, importe(euro)},
            {QStringLiteral("@Moneda4"), TipoParametro::Moneda, 150, importe(real)},
            {QStringLiteral("@Moneda5"), TipoParametro::Moneda, 250, importe(Moneda())}};
}

namespace {

// A stored amount differs from the fetched one when their values differ; a null
// amount counts as different, so a new complete row is recorded.
bool difiere(const Campo& campo, Moneda precio)
{
    if (campo.nulo) { return true; }
    return campo.aMoneda() != precio;
}

}  // namespace

std::optional<QString> primeraMonedaQueCambio(const Recordset& hoy, Moneda dolar, Moneda euro, Moneda real)
{
    const std::array<Moneda, 3> precios = {dolar, euro, real};
    for (size_t i = 0; i < precios.size(); ++i) {
        const MonedaServicio& m = monedasServicio()[i];
        if (difiere(hoy.campo(m.columna), precios[i])) { return m.nombre; }
    }
    return std::nullopt;
}

FechaHora grabarFilaCotizacion(Contexto& ctx, Moneda dolar, Moneda euro, Moneda real,
                               const std::function<void()>& procesarEventos)
{
    Comando comando(ctx.sesion().conexion(), QStringLiteral("sp_grabarCotizacion"));
    const FechaHora fecha = FechaServidor(ctx);
    for (Parametro& parametro : parametrosGrabarCotizacion(fecha, dolar, euro, real)) {
        comando.agregarParametro(std::move(parametro));
    }
    if (procesarEventos) { procesarEventos(); }
    // A procedure may roll back and return a negative status without raising an
    // error: that is a failed recording, never a recorded rate.
    const int estado = comando.ejecutar();
    if (estado < 0) {
        throw ErrorEjecucion(err::ErrorProveedor,
                             QStringLiteral("sp_grabarCotizacion devolvió el estado %1 sin un mensaje de error: la "
                                            "cotización no se grabó. Revise el procedimiento en la base de datos.")
                                 .arg(estado),
                             QStringLiteral("sp_grabarCotizacion"));
    }
    return fecha;
}

QString idUltimaCotizacionDelDia(Contexto& ctx, FechaHora dia)
{
    const std::unique_ptr<Recordset> rs = ctx.sesion().conexion().abrirRecordset(
        sentenciaCotizacionesDeHoy(dia.aDdMmAaaa()), cursor::SoloAdelante, bloqueo::SoloLectura, 1);
    return rs->bof() ? QString() : rs->campo(QStringLiteral("id")).texto;
}

ResultadoCotizacion ObtenerCotizacion(Contexto& ctx, const AjustesServicioWeb& web,
                                      const std::function<void()>& procesarEventos, const DecidirRetenidos& decidir)
{
    ResultadoCotizacion r;
    FechasActualizacion fechas;
    ConsultarCotizacionesWeb(web, r.dolar, r.euro, r.real, &fechas, &r.origenes);
    // The run goes on, but the administrator must learn that the first service failed.
    const QString alternativos = textoPreciosAlternativos(web, r.origenes);
    if (!alternativos.isEmpty()) { anotarEnRegistro(ctx, QStringLiteral("ConsultarCotizacionesWeb"), alternativos); }

    // Checked and decided before the lock: nobody waits for an answer while the
    // table is held.
    r.retenidos = revisarPrecios(ctx, web, {r.dolar, r.euro, r.real}, fechas, &r.sinComparacion);
    if (!r.retenidos.empty() && !(decidir && decidir(r.retenidos))) {
        r.retenida = true;
        return r;
    }

    // Asked before the lock: a database without the table records as before.
    const bool conProcedencia = procedenciaDisponible(ctx, QStringLiteral("ObtenerCotizacion"));
    const std::vector<PrecioRetenido> aceptados = r.retenidos;
    auto procedencia = [&](const QString& accion, const QString& id) {
        if (conProcedencia) {
            grabarProcedencia(ctx, procedenciaDelServicio(ctx, accion, id, r.fecha, r.origenes, fechas, aceptados));
        }
    };

    cSesionDatos& sesion = ctx.sesion();
    // Held from the read of today's row to the end of the recording: another run
    // on the same database waits here and then finds this run's row.
    BloqueoGrabacion bloqueoGrabacion(sesion.conexion());
    const QString fecha = FechaServidor(ctx).aDdMmAaaa();
    // Only the latest row is compared: the day's earlier rows are never read.
    std::unique_ptr<Recordset> rs = sesion.conexion().abrirRecordset(sentenciaCotizacionesDeHoy(fecha),
                                                                     cursor::SoloAdelante, bloqueo::SoloLectura, 1);

    const bool grabar = rs->bof() || primeraMonedaQueCambio(*rs, r.dolar, r.euro, r.real);

    if (!grabar) {
        r.fecha = FechaServidor(ctx);
        const QString sql =
            sentenciaVerificacion(sesion.FormatoSQL(r.fecha.aQDateTime(), QStringLiteral("'")),
                                  sesion.FormatoSQL(rs->campo(QStringLiteral("id")).texto, QStringLiteral("@")));
        long filas = 0;
        sesion.Ejecutar(sql, filas);
        // The row was read under the lock: anything but one row stamped means the
        // table is not what the read showed, and nothing is confirmed.
        if (filas != 1) {
            throw ErrorEjecucion(err::FilaNoEncontrada,
                                 QStringLiteral("El sello de verificación de la cotización de hoy (ID %1) cambió %2 "
                                                "filas en lugar de una; no se grabó nada.")
                                     .arg(rs->campo(QStringLiteral("id")).texto)
                                     .arg(filas),
                                 QStringLiteral("ObtenerCotizacion"));
        }
        procedencia(QStringLiteral("verificada"), rs->campo(QStringLiteral("id")).texto);
        bloqueoGrabacion.confirmar();
        if (!r.retenidos.empty()) { auditarPreciosAceptados(ctx, r.retenidos); }
        return r;
    }

    if (!rs->bof()) { r.manualReemplazada = autorCotizacionManual(ctx, rs->campo(QStringLiteral("id")).texto); }
    r.fecha = grabarFilaCotizacion(ctx, r.dolar, r.euro, r.real, procesarEventos);
    procedencia(QStringLiteral("grabada"), idUltimaCotizacionDelDia(ctx, r.fecha));
    bloqueoGrabacion.confirmar();
    if (r.manualReemplazada) {
        anotarEnRegistro(ctx, QStringLiteral("ObtenerCotizacion"), textoManualReemplazada(*r.manualReemplazada));
    }
    r.grabada = true;
    if (!r.retenidos.empty()) { auditarPreciosAceptados(ctx, r.retenidos); }
    return r;
}
