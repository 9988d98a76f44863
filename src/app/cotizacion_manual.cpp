#include "app/cotizacion_manual.h"

#include "app/fecha_servidor.h"
#include "data/auditoria.h"
#include "data/bloqueo_grabacion.h"
#include "data/contexto.h"

#include <QRegularExpression>
#include <array>

namespace {

const QString Origen = QStringLiteral("GrabarCotizacionManual");

[[noreturn]] void rechazar(const QString& motivo)
{
    throw ErrorEjecucion(err::ArgumentoInvalido, QStringLiteral("--grabar-cotizacion: ") + motivo, Origen);
}

Moneda leerPrecio(const QString& clave, const QString& valor)
{
    static const QRegularExpression numero(QStringLiteral(R"(^[+-]?\d+([.,]\d+)?$)"));
    if (!numero.match(valor).hasMatch()) {
        rechazar(QStringLiteral("el valor de %1 no es un número (\"%2\"; coma o punto decimal, sin separador de miles)")
                     .arg(clave, valor));
    }
    std::optional<Moneda> precio;
    try {
        precio = Moneda::desdeTextoInvariante(QString(valor).replace(u',', u'.'));
    } catch (const ErrorEjecucion&) {
        rechazar(QStringLiteral("el valor de %1 está fuera de rango (\"%2\")").arg(clave, valor));
    }
    if (!precio || *precio <= Moneda()) {
        rechazar(QStringLiteral("el valor de %1 debe ser un precio positivo (\"%2\")").arg(clave, valor));
    }
    return *precio;
}

}  // namespace

CotizacionManual leerCotizacionManual(const QString& texto)
{
    const std::array<QString, 3> claves = {QStringLiteral("dolar"), QStringLiteral("euro"), QStringLiteral("real")};
    std::array<std::optional<Moneda>, 3> precios;
    for (const QString& parte : texto.split(u';')) {
        if (parte.trimmed().isEmpty()) { continue; }
        const qsizetype igual = parte.indexOf(u'=');
        if (igual < 0) { rechazar(QStringLiteral("falta \"=\" en \"%1\"").arg(parte.trimmed())); }
        QString clave = parte.left(igual).trimmed().toLower();
        clave.replace(u'ó', u'o');
        const auto cual = std::find(claves.begin(), claves.end(), clave);
        if (cual == claves.end()) {
            rechazar(
                QStringLiteral("moneda desconocida \"%1\" (use dolar, euro y real)").arg(parte.left(igual).trimmed()));
        }
        std::optional<Moneda>& precio = precios[static_cast<size_t>(cual - claves.begin())];
        if (precio) { rechazar(QStringLiteral("%1 está más de una vez").arg(clave)); }
        precio = leerPrecio(clave, parte.mid(igual + 1).trimmed());
    }
    QStringList faltan;
    for (size_t i = 0; i < claves.size(); ++i) {
        if (!precios[i]) { faltan << claves[i]; }
    }
    if (!faltan.isEmpty()) {
        rechazar(QStringLiteral("falta el precio de %1 (se necesitan los tres: \"dolar=...; euro=...; real=...\")")
                     .arg(faltan.join(QStringLiteral(", "))));
    }
    return {*precios[0], *precios[1], *precios[2]};
}

QString detalleCotizacionManual(const QString& usuario, const CotizacionManual& c)
{
    // The suite's audit texts carry no accents: some of its databases store them in
    // a single-byte code page.
    return QStringLiteral("Cotizacion grabada a mano por %1: dolar %2, euro %3, real %4")
        .arg(usuario, c.dolar.aTexto(), c.euro.aTexto(), c.real.aTexto());
}

ResultadoCotizacion grabarCotizacionManual(Contexto& ctx, const CotizacionManual& c)
{
    cSesionDatos& sesion = ctx.sesion();
    // The same lock as a fetched rate: a run at the same moment waits for this one.
    BloqueoGrabacion bloqueoGrabacion(sesion.conexion());
    ResultadoCotizacion r;
    r.dolar = c.dolar;
    r.euro = c.euro;
    r.real = c.real;
    r.fecha = grabarFilaCotizacion(ctx, c.dolar, c.euro, c.real);
    r.grabada = true;

    // GrabaAccion reports nothing and leaves a failed row's errors in the list: a
    // rate typed by hand without its audit row is not kept.
    QString complemento = QStringLiteral("0");
    GrabaAccion(
        ctx, [&ctx] { return FechaServidor(ctx); }, QString(), QString(), complemento, true, false, false,
        detalleCotizacionManual(ctx.globales.UsuarioActual.trimmed(), c), QString(), false);
    ListaErrores& errores = sesion.conexion().errores();
    if (errores.cantidad() > 0) {
        throw ErrorEjecucion(err::ErrorProveedor,
                             QStringLiteral("No se pudo escribir la auditoría de la cotización (%1): no se grabó nada.")
                                 .arg(errores.item(0).descripcion.trimmed()),
                             Origen);
    }
    bloqueoGrabacion.confirmar();
    return r;
}
