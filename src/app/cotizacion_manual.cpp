/*
 * Parses prices typed by the administrator, records them as a rate row with an audit row under the
 * recording lock, and later reads that audit trail back to name who typed a row.
 * leerPreciosPorMoneda and leerCotizacionManual turn text into Moneda values and refuse bad input
 * through rechazar. grabarCotizacionManual writes the row, an audit text that starts with
 * PrefijoDetalleManual and, when available, its provenance. autorCotizacionManual matches that
 * same prefix.
 */
#include "app/cotizacion_manual.h"

#include "app/fecha_servidor.h"
#include "app/procedencia.h"
#include "data/auditoria.h"
#include "data/bloqueo_grabacion.h"
#include "data/contexto.h"

#include <QRegularExpression>
#include <array>

namespace {

const QString Origen = QStringLiteral("GrabarCotizacionManual");

[[noreturn]] void rechazar(const QString& opcion, const QString& motivo)
{
    // Each message starts with the option, e.g. "--grabar-cotizacion: falta "=" en "dolar 5"".
    throw ErrorEjecucion(err::ArgumentoInvalido, opcion + QStringLiteral(": ") + motivo, Origen);
}

Moneda leerPrecio(const QString& opcion, const QString& clave, const QString& valor)
{
    // The pattern allows a sign, digits and at most one decimal part after a comma or point, so
    // "1.060,50" fails. A "-5" passes here and is refused later as not positive.
    static const QRegularExpression numero(QStringLiteral(R"(^[+-]?\d+([.,]\d+)?$)"));
    if (!numero.match(valor).hasMatch()) {
        rechazar(opcion,
                 QStringLiteral("el valor de %1 no es un número (\"%2\"; coma o punto decimal, sin separador de miles)")
                     .arg(clave, valor));
    }
    std::optional<Moneda> precio;
    try {
        // The comma becomes a point for the invariant parse: "1060,50" is read as 1060.50. A parse
        // error is reported as out of range.
        precio = Moneda::desdeTextoInvariante(QString(valor).replace(u',', u'.'));
    } catch (const ErrorEjecucion&) {
        rechazar(opcion, QStringLiteral("el valor de %1 está fuera de rango (\"%2\")").arg(clave, valor));
    }
    // Zero and negative prices are refused, as is an empty parse result.
    if (!precio || *precio <= Moneda()) {
        rechazar(opcion, QStringLiteral("el valor de %1 debe ser un precio positivo (\"%2\")").arg(clave, valor));
    }
    return *precio;
}

// The audit text of a rate typed by hand starts so (no accents: some of the
// suite's databases store it in a single-byte code page).
const QString PrefijoDetalleManual = QStringLiteral("Cotizacion grabada a mano por");

// A key's index here is its index in PreciosPorMoneda: 0 dolar, 1 euro, 2 real.
const std::array<QString, 3> Claves = {QStringLiteral("dolar"), QStringLiteral("euro"), QStringLiteral("real")};

}  // namespace

PreciosPorMoneda leerPreciosPorMoneda(const QString& opcion, const QString& texto)
{
    PreciosPorMoneda precios;
    // Blank parts are skipped, so a trailing ";" or ";;" is accepted.
    for (const QString& parte : texto.split(u';')) {
        if (parte.trimmed().isEmpty()) { continue; }
        const qsizetype igual = parte.indexOf(u'=');
        if (igual < 0) { rechazar(opcion, QStringLiteral("falta \"=\" en \"%1\"").arg(parte.trimmed())); }
        // Only the key is lower-cased and has ó turned into o, so "Dólar" matches "dolar". The
        // unknown-key message shows the key as typed.
        QString clave = parte.left(igual).trimmed().toLower();
        clave.replace(u'ó', u'o');
        const auto cual = std::find(Claves.begin(), Claves.end(), clave);
        if (cual == Claves.end()) {
            rechazar(
                opcion,
                QStringLiteral("moneda desconocida \"%1\" (use dolar, euro y real)").arg(parte.left(igual).trimmed()));
        }
        std::optional<Moneda>& precio = precios[static_cast<size_t>(cual - Claves.begin())];
        // A repeated key is refused, never overwritten.
        if (precio) { rechazar(opcion, QStringLiteral("%1 está más de una vez").arg(clave)); }
        // Everything after the first "=" is the value, so "dolar=1=2" fails the number check.
        precio = leerPrecio(opcion, clave, parte.mid(igual + 1).trimmed());
    }
    return precios;
}

QString textoPreciosPorMoneda(const PreciosPorMoneda& precios)
{
    QStringList partes;
    for (size_t i = 0; i < precios.size(); ++i) {
        // Absent prices are left out: {2121.5, none, 190.25} gives "dolar=2121.5; real=190.25".
        if (precios[i]) { partes << Claves[i] + u'=' + precios[i]->aTexto(); }
    }
    return partes.join(QStringLiteral("; "));
}

CotizacionManual leerCotizacionManual(const QString& texto)
{
    const QString opcion = QStringLiteral("--grabar-cotizacion");
    const PreciosPorMoneda precios = leerPreciosPorMoneda(opcion, texto);
    QStringList faltan;
    for (size_t i = 0; i < Claves.size(); ++i) {
        // Every missing key is named at once, e.g. "falta el precio de euro, real".
        if (!precios[i]) { faltan << Claves[i]; }
    }
    if (!faltan.isEmpty()) {
        rechazar(opcion,
                 QStringLiteral("falta el precio de %1 (se necesitan los tres: \"dolar=...; euro=...; real=...\")")
                     .arg(faltan.join(QStringLiteral(", "))));
    }
    // The typed text is kept unchanged for the provenance record.
    return {*precios[0], *precios[1], *precios[2], texto};
}

namespace {

QString sentenciaAutorCotizacionManual(const QString& idLiteral)
{
    // The LIKE pattern is the audit prefix followed by "%", so it matches texts written by
    // detalleCotizacionManual. The descending id order takes the newest such row.
    return QStringLiteral("SELECT TOP 1 Usuario FROM V_MV_CPTEACCIONES WITH(NOLOCK) WHERE IdComprobante = ") +
           idLiteral + QStringLiteral(" AND SYSTEMUSER LIKE '") + PrefijoDetalleManual +
           QStringLiteral("%' ORDER BY id DESC");
}

}  // namespace

std::optional<QString> autorCotizacionManual(Contexto& ctx, const QString& id)
{
    cSesionDatos& sesion = ctx.sesion();
    try {
        const std::unique_ptr<Recordset> rs =
            sesion.conexion().abrirRecordset(sentenciaAutorCotizacionManual(sesion.FormatoSQL(id, QStringLiteral("'"))),
                                             cursor::SoloAdelante, bloqueo::SoloLectura, 1);
        if (rs->bof()) { return std::nullopt; }
        const QString usuario = rs->campo(QStringLiteral("Usuario")).texto.trimmed();
        // An audit row with a blank user still counts as typed by hand.
        return usuario.isEmpty() ? QStringLiteral("(sin nombre)") : usuario;
    } catch (const ErrorEjecucion&) {
        // A suite whose audit view cannot be read still records: the notice is lost.
        sesion.conexion().errores().limpiar();
        return std::nullopt;
    }
}

QString textoManualReemplazada(const QString& autor)
{
    return QStringLiteral("reemplaza la cotización de hoy grabada a mano por %1").arg(autor);
}

QString detalleCotizacionManual(const QString& usuario, const CotizacionManual& c)
{
    return PrefijoDetalleManual + QStringLiteral(" %1: dolar %2, euro %3, real %4")
                                      .arg(usuario, c.dolar.aTexto(), c.euro.aTexto(), c.real.aTexto());
}

ResultadoCotizacion grabarCotizacionManual(Contexto& ctx, const CotizacionManual& c)
{
    cSesionDatos& sesion = ctx.sesion();
    // This check runs before the lock is taken.
    const bool conProcedencia = procedenciaDisponible(ctx, Origen);
    // The same lock as a fetched rate: a run at the same moment waits for this one.
    BloqueoGrabacion bloqueoGrabacion(sesion.conexion());
    ResultadoCotizacion r;
    r.dolar = c.dolar;
    r.euro = c.euro;
    r.real = c.real;
    // The date returned by the row's write is what finds its id and dates the provenance.
    r.fecha = grabarFilaCotizacion(ctx, c.dolar, c.euro, c.real);
    r.grabada = true;
    // The new row is today's latest while the lock is held: the audit row names
    // it, so that a later run can tell that it replaces a rate typed by hand.
    const QString id = idUltimaCotizacionDelDia(ctx, r.fecha);

    // GrabaAccion reports nothing and leaves a failed row's errors in the list: a
    // rate typed by hand without its audit row is not kept.
    QString complemento = QStringLiteral("0");
    GrabaAccion(
        ctx, [&ctx] { return FechaServidor(ctx); }, QString(), id, complemento, true, false, false,
        detalleCotizacionManual(ctx.globales.UsuarioActual.trimmed(), c), QString(), false);
    ListaErrores& errores = sesion.conexion().errores();
    // Only the first error's description goes into the message.
    if (errores.cantidad() > 0) {
        throw ErrorEjecucion(err::ErrorProveedor,
                             QStringLiteral("No se pudo escribir la auditoría de la cotización (%1): no se grabó nada.")
                                 .arg(errores.item(0).descripcion.trimmed()),
                             Origen);
    }
    if (conProcedencia) { grabarProcedencia(ctx, procedenciaManual(ctx, id, r.fecha, c.tecleado)); }
    // Confirmation comes last, so any throw above leaves the lock unconfirmed.
    bloqueoGrabacion.confirmar();
    return r;
}
