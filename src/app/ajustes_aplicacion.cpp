#include "app/ajustes_aplicacion.h"

#include "data/sesion.h"
#include "platform/error_ejecucion.h"
#include "platform/proxy_http.h"

#include <QByteArray>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QtGlobal>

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

[[noreturn]] void ajusteInvalido(const QString& clave, const QString& valor, const QString& origen, const QString& causa)
{
    throw ErrorEjecucion(err::ArgumentoInvalido,
                         QStringLiteral("El ajuste %1 (\"%2\", %3) no es válido: %4.").arg(clave, valor, origen, causa),
                         QStringLiteral("CargarAjustesAplicacion"));
}

// Looked at before anything is read from it: a FIFO or a device would hold
// the run for ever, a folder or a missing file would fail every request.
void comprobarArchivoCA(const QString& archivo, const QString& origen)
{
    if (archivo.isEmpty()) { return; }
    const QFileInfo info(archivo);
    QString causa;
    if (!info.exists()) {
        causa = QStringLiteral("el archivo no existe");
    } else if (info.isDir()) {
        causa = QStringLiteral("es una carpeta, no un archivo de certificados");
    } else if (!info.isFile()) {
        causa = QStringLiteral("no es un archivo común (dispositivo, FIFO o socket)");
    } else if (!info.isReadable()) {
        causa = QStringLiteral("el archivo no se puede leer");
    }
    if (!causa.isEmpty()) { ajusteInvalido(QStringLiteral("ArchivoCA"), archivo, origen, causa); }
}

// A proxy address that libcurl can use: a known scheme (http when none), a
// host, an optional port, nothing after them.
void comprobarProxy(const QString& proxy, const QString& origen)
{
    if (proxy.isEmpty() || EsProxyDirecto(proxy)) { return; }
    const QString completo = proxy.contains(QStringLiteral("://")) ? proxy : QStringLiteral("http://") + proxy;
    const QUrl url(completo, QUrl::StrictMode);
    static const QStringList esquemas = {"http", "https", "socks4", "socks4a", "socks5", "socks5h"};
    const bool valido = url.isValid() && esquemas.contains(url.scheme().toLower()) && !url.host().isEmpty() &&
                        (url.path().isEmpty() || url.path() == u'/') && !url.hasQuery() && !url.hasFragment();
    if (!valido) {
        ajusteInvalido(QStringLiteral("ProxyServicio"), ProxySinCredenciales(proxy), origen,
                       QStringLiteral("debe ser http://[usuario:clave@]servidor:puerto, o directo para no usar proxy"));
    }
}

}  // namespace

bool EsProxyDirecto(const QString& valor) { return valor.compare(QStringLiteral("directo"), Qt::CaseInsensitive) == 0; }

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
    comprobarArchivoCA(web.ArchivoCA, web.OrigenArchivoCA);
    web.TiempoEsperaWeb = SegundosEsperaWeb(
        leerAjuste(ctx, QStringLiteral("TiempoEsperaWeb"), QString(), &web.OrigenTiempoEsperaWeb), web.TiempoEsperaWeb);
    web.ProxyServicio = leerAjuste(ctx, QStringLiteral("ProxyServicio"), web.ProxyServicio, &web.OrigenProxyServicio);
    comprobarProxy(web.ProxyServicio, web.OrigenProxyServicio);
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
