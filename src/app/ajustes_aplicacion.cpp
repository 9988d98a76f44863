#include "app/ajustes_aplicacion.h"

#include "data/sesion.h"

#include <QProcessEnvironment>

namespace {

QString leerAjuste(Contexto& ctx, const QString& clave, const QString& predeterminado)
{
    const QString variable = QStringLiteral("COTIZACION_") + clave.toUpper();
    const QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    if (entorno.contains(variable)) { return entorno.value(variable).trimmed(); }
    return ctx.ini()
        .LeerValor(QStringLiteral("RK204MX.INI"), QStringLiteral("CotizacionAuto"), clave, predeterminado)
        .trimmed();
}

}  // namespace

void CargarAjustesAplicacion(Contexto& ctx)
{
    AjustesAplicacion& a = ctx.aplicacion;
    a.UrlServicio = leerAjuste(ctx, QStringLiteral("UrlServicio"), a.UrlServicio);
    a.ArchivoCA = leerAjuste(ctx, QStringLiteral("ArchivoCA"), a.ArchivoCA);
    bool ok = false;
    const int segundos = leerAjuste(ctx, QStringLiteral("TiempoEsperaWeb"), QString::number(a.TiempoEsperaWeb)).toInt(&ok);
    if (ok && segundos > 0) { a.TiempoEsperaWeb = segundos; }
    a.DriverSqlServer = leerAjuste(ctx, QStringLiteral("DriverSqlServer"), a.DriverSqlServer);
    a.DriverOracle = leerAjuste(ctx, QStringLiteral("DriverOracle"), a.DriverOracle);
    a.ClaveCifrado = leerAjuste(ctx, QStringLiteral("ClaveCifrado"), a.ClaveCifrado);
    a.ClaveBaseDatos = leerAjuste(ctx, QStringLiteral("ClaveBaseDatos"), a.ClaveBaseDatos);
    a.NombreProducto = leerAjuste(ctx, QStringLiteral("NombreProducto"), a.NombreProducto);
    a.DireccionWeb = leerAjuste(ctx, QStringLiteral("DireccionWeb"), a.DireccionWeb);
}
