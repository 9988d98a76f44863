#include "app/ajustes_aplicacion.h"

#include "data/sesion.h"
#include "platform/error_ejecucion.h"

#include <QByteArray>
#include <QtGlobal>
#include <QRegularExpression>

namespace {

QString leerAjuste(Contexto& ctx, const QString& clave, const QString& predeterminado, QString* origen = nullptr)
{
    // One variable looked up, not a copy of the whole environment per setting.
    const QByteArray variable = QByteArrayLiteral("COTIZACION_") + clave.toUpper().toLatin1();
    if (qEnvironmentVariableIsSet(variable.constData())) {
        if (origen) { *origen = QStringLiteral("variable ") + QString::fromLatin1(variable); }
        return qEnvironmentVariable(variable.constData()).trimmed();
    }
    // A key that is missing comes back null; one written empty, empty.
    const QString valor = ctx.ini().LeerValor(QStringLiteral("RK204MX.INI"), QStringLiteral("CotizacionAuto"), clave, QString());
    if (valor.isNull()) {
        if (origen) { *origen = QStringLiteral("valor predeterminado"); }
        return predeterminado.trimmed();
    }
    if (origen) { *origen = QStringLiteral("RK204MX.INI, sección [CotizacionAuto]"); }
    return valor.trimmed();
}

}  // namespace

int SegundosEsperaWeb(const QString& texto, int predeterminado)
{
    const QString valor = texto.trimmed();
    if (valor.isEmpty()) { return predeterminado; }
    static const QRegularExpression entero(QStringLiteral(R"(^[0-9]{1,3}$)"));
    const int segundos = entero.match(valor).hasMatch() ? valor.toInt() : 0;
    if (segundos < EsperaWebMinima || segundos > EsperaWebMaxima) {
        throw ErrorEjecucion(err::ArgumentoInvalido,
                             QStringLiteral("El ajuste TiempoEsperaWeb no es válido: \"%1\". Debe ser un número entero "
                                            "de segundos entre %2 y %3.")
                                 .arg(valor)
                                 .arg(EsperaWebMinima)
                                 .arg(EsperaWebMaxima),
                             QStringLiteral("CargarAjustesAplicacion"));
    }
    return segundos;
}

AjustesServicioWeb CargarAjustesAplicacion(Contexto& ctx)
{
    AjustesServicioWeb web;
    web.UrlServicio = leerAjuste(ctx, QStringLiteral("UrlServicio"), web.UrlServicio, &web.OrigenUrlServicio);
    web.ArchivoCA = leerAjuste(ctx, QStringLiteral("ArchivoCA"), web.ArchivoCA, &web.OrigenArchivoCA);
    web.TiempoEsperaWeb = SegundosEsperaWeb(
        leerAjuste(ctx, QStringLiteral("TiempoEsperaWeb"), QString(), &web.OrigenTiempoEsperaWeb), web.TiempoEsperaWeb);
    AjustesAplicacion& a = ctx.aplicacion;
    a.DriverSqlServer = leerAjuste(ctx, QStringLiteral("DriverSqlServer"), a.DriverSqlServer);
    a.DriverOracle = leerAjuste(ctx, QStringLiteral("DriverOracle"), a.DriverOracle);
    a.ClaveCifrado = leerAjuste(ctx, QStringLiteral("ClaveCifrado"), a.ClaveCifrado);
    a.ClaveBaseDatos = leerAjuste(ctx, QStringLiteral("ClaveBaseDatos"), a.ClaveBaseDatos);
    a.ClaveEstadisticas = leerAjuste(ctx, QStringLiteral("ClaveEstadisticas"), a.ClaveEstadisticas);
    a.UsuarioIni = leerAjuste(ctx, QStringLiteral("UsuarioIni"), a.UsuarioIni);
    a.ClaveIni = leerAjuste(ctx, QStringLiteral("ClaveIni"), a.ClaveIni);
    a.NombreProducto = leerAjuste(ctx, QStringLiteral("NombreProducto"), a.NombreProducto);
    a.DireccionWeb = leerAjuste(ctx, QStringLiteral("DireccionWeb"), a.DireccionWeb);
    return web;
}
