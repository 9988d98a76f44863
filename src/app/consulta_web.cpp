#include "app/consulta_web.h"

#include "app/ajustes_servicio_web.h"
#include "http/http_cliente.h"
#include "http/proxy_nombrado.h"
#include "json/json.h"
#include "platform/credenciales_ocultas.h"
#include "platform/error_ejecucion.h"

#include <QRegularExpression>
#include <QUrl>

const std::vector<MonedaServicio>& monedasServicio()
{
    static const std::vector<MonedaServicio> monedas = {
        {QStringLiteral("dólar"), QStringLiteral("/v1/dolares/oficial"), QStringLiteral("Moneda2")},
        {QStringLiteral("euro"), QStringLiteral("/v1/cotizaciones/eur"), QStringLiteral("moneda3")},
        {QStringLiteral("real"), QStringLiteral("/v1/cotizaciones/brl"), QStringLiteral("moneda4")},
    };
    return monedas;
}

namespace {

constexpr qsizetype LargoMaximoMensajeLector = 200;

QString textoSinPrecio(const QString& moneda, const QString& causa)
{
    return QStringLiteral("No se pudo obtener la cotización del %1: %2").arg(moneda, causa);
}

[[noreturn]] void sinPrecio(const QString& moneda, const QString& causa)
{
    throw ErrorEjecucion(err::ErrorWeb, textoSinPrecio(moneda, causa), QStringLiteral("ConsultarCotizacionesWeb"));
}

// The proxy the requests go through, as the messages name it; empty when none.
QString proxyNombrado(const AjustesServicioWeb& web)
{
    if (esProxyDirecto(web.ProxyServicio)) { return QString(); }
    if (!web.ProxyServicio.isEmpty()) {
        return ajusteNombrado(QStringLiteral("ProxyServicio"), proxySinCredenciales(web.ProxyServicio),
                              web.OrigenProxyServicio);
    }
    const ProxyNombrado entorno = proxyDelEntorno();
    if (entorno.direccion.isEmpty()) { return QString(); }
    return QStringLiteral("el proxy \"") + entorno.direccion + QStringLiteral("\" (") + entorno.origen + u')';
}

OpcionesHttp opcionesPeticion(const AjustesServicioWeb& web)
{
    OpcionesHttp opciones;
    opciones.archivoCA = web.ArchivoCA;
    opciones.tiempoEsperaSegundos = web.TiempoEsperaWeb;
    if (esProxyDirecto(web.ProxyServicio)) {
        opciones.modoProxy = ModoProxy::Directo;
    } else if (!web.ProxyServicio.isEmpty()) {
        opciones.modoProxy = ModoProxy::Indicado;
        opciones.proxy = web.ProxyServicio;
    }
    return opciones;
}

// The proxy as written, credentials included (never shown); empty when none.
QString proxyEscrito(const AjustesServicioWeb& web)
{
    if (esProxyDirecto(web.ProxyServicio)) { return QString(); }
    return web.ProxyServicio.isEmpty() ? proxyEntornoElegido().valor : web.ProxyServicio;
}

// Every user and password that a message could quote: of the addresses and of
// every proxy variable, whichever one was used.
QStringList credencialesConocidas(const AjustesServicioWeb& web)
{
    QStringList credenciales{credencialesDe(web.UrlServicio), credencialesDe(web.UrlServicioAlternativo),
                             credencialesDe(web.ProxyServicio)};
    for (const char* variable : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        credenciales << credencialesDe(qEnvironmentVariable(variable));
    }
    credenciales.removeAll(QString());
    return credenciales;
}

// What to check when the service's certificates cannot be trusted: the setting,
// or the OpenSSL variable that replaced the system's store.
QString revisarCertificados(const AjustesServicioWeb& web)
{
    if (!web.ArchivoCA.isEmpty()) {
        return QStringLiteral("Revise ") +
               ajusteNombrado(QStringLiteral("ArchivoCA"), web.ArchivoCA, web.OrigenArchivoCA) + u'.';
    }
    for (const char* variable : {"SSL_CERT_FILE", "SSL_CERT_DIR"}) {
        if (qEnvironmentVariable(variable).isEmpty()) { continue; }
        return QStringLiteral(
                   "Revise la variable %1 (\"%2\"), que reemplaza a los certificados de confianza del equipo, "
                   "o indique en el ajuste ArchivoCA el archivo de certificados en que confiar.")
            .arg(QString::fromLatin1(variable), qEnvironmentVariable(variable));
    }
    return QStringLiteral(
        "Revise los certificados de confianza del equipo (paquete ca-certificates) o indique "
        "en el ajuste ArchivoCA el archivo de certificados en que confiar.");
}

// What the administrator should look at for a failure of this kind.
QString queRevisar(const RespuestaHttp& fallo, const AjustesServicioWeb& web)
{
    const QString url =
        ajusteNombrado(QStringLiteral("UrlServicio"), direccionParaMensajes(web.UrlServicio), web.OrigenUrlServicio);
    const QString proxy = proxyNombrado(web);
    // The network, and the proxy when the requests go through one.
    const QString red = proxy.isEmpty() ? QStringLiteral("Revise la red del equipo y ")
                                        : QStringLiteral("Revise la red del equipo, ") + proxy + QStringLiteral(" y ");
    const QString elProxy = proxy.isEmpty() ? QStringLiteral("el proxy del equipo") : proxy;
    switch (fallo.tipoFallo) {
        case TipoFalloHttp::Certificado:
            return revisarCertificados(web);
        case TipoFalloHttp::NombreCertificado:
            return QStringLiteral("El servidor presentó el certificado de otro nombre: revise el servidor de ") + url +
                   QStringLiteral(", que debe ser el nombre que lleva su certificado.");
        case TipoFalloHttp::TiempoAgotado:
            return red + url + QStringLiteral("; el servicio no respondió en ") +
                   ajusteNombrado(QStringLiteral("TiempoEsperaWeb"), QString::number(web.TiempoEsperaWeb),
                                  web.OrigenTiempoEsperaWeb) +
                   QStringLiteral(" segundos.");
        case TipoFalloHttp::Red:
            return red + url + u'.';
        case TipoFalloHttp::Rechazada:
            // Through a proxy, the refusal may be the proxy's own.
            if (!proxy.isEmpty()) { return red + url + u'.'; }
            return QStringLiteral("Revise ") + url +
                   QStringLiteral(
                       ": su servidor y su puerto; si son los correctos, el servicio está detenido y el próximo "
                       "intento puede lograrlo.");
        case TipoFalloHttp::Proxy:
            if (fallo.estadoProxy == 407 && !credencialesDe(proxyEscrito(web)).isEmpty()) {
                return QStringLiteral("El proxy no aceptó el usuario y la clave indicados: revíselos en ") + elProxy +
                       u'.';
            }
            if (fallo.estadoProxy == 407) {
                return QStringLiteral(
                           "El proxy pide usuario y clave: indíquelos en el ajuste ProxyServicio "
                           "(http://usuario:clave@servidor:puerto). Revise ") +
                       elProxy + u'.';
            }
            return QStringLiteral("Revise ") + elProxy +
                   QStringLiteral(
                       " y la red del equipo, o indique directo en el ajuste ProxyServicio si el servicio se "
                       "alcanza sin proxy.");
        case TipoFalloHttp::EstadoHttp:
            if (fallo.estadoHttp == 429 || fallo.estadoHttp >= 500) {
                return QStringLiteral(
                           "El servicio no está atendiendo bien: el próximo intento puede lograrlo. Si sigue, "
                           "revise ") +
                       url + u'.';
            }
            return QStringLiteral("El servicio no conoce esa dirección o la rechaza: revise ") + url + u'.';
        case TipoFalloHttp::Respuesta:
            return QStringLiteral("Lo que respondió no es el servicio de cotizaciones esperado: revise ") + url + u'.';
        case TipoFalloHttp::Peticion:
        case TipoFalloHttp::Ninguno:
            break;
    }
    return QStringLiteral("Revise ") + url + u'.';
}

// "la del euro", "las del euro y del real": the other currencies that failed too.
QString tambienFallaron(const QStringList& monedas)
{
    if (monedas.isEmpty()) { return QString(); }
    if (monedas.size() == 1) { return QStringLiteral(" Tampoco la del ") + monedas.front() + u'.'; }
    return QStringLiteral(" Tampoco las del ") + monedas.mid(0, monedas.size() - 1).join(QStringLiteral(", del ")) +
           QStringLiteral(" y del ") + monedas.back() + u'.';
}

// ISO 8601's basic form ("20261201T100000Z", "20261201T1000-0300", "20261201")
// written in the extended form that Qt reads; any other text as it is.
QString formaExtendida(const QString& texto)
{
    static const QRegularExpression basica(
        QStringLiteral(R"(^(\d{4})(\d{2})(\d{2})(?:T(\d{2})(\d{2})?(\d{2})?([.,]\d+)?)?(Z|[+-]\d{2}(?:\d{2})?)?$)"));
    const QRegularExpressionMatch m = basica.match(texto);
    if (!m.hasMatch()) { return texto; }
    QString extendida = m.captured(1) + u'-' + m.captured(2) + u'-' + m.captured(3);
    if (m.capturedLength(4) > 0) {
        const QString minutos = m.capturedLength(5) > 0 ? m.captured(5) : QStringLiteral("00");
        const QString segundos = m.capturedLength(6) > 0 ? m.captured(6) : QStringLiteral("00");
        extendida += u'T' + m.captured(4) + u':' + minutos + u':' + segundos;
        if (m.capturedLength(7) > 0) { extendida += u'.' + m.captured(7).mid(1).left(3); }
    }
    const QString zona = m.captured(8);
    if (zona.size() == 5) { return extendida + zona.left(3) + u':' + zona.mid(3); }
    return extendida + zona;
}

// An ISO 8601 date-time, extended ("2026-03-02T14:05:00.000Z", an offset, or
// local time without one) or basic ("20260302T140500Z"); nullopt for anything else.
std::optional<QDateTime> fechaIso8601(const ValorJson& valor)
{
    if (!valor.esTexto()) { return std::nullopt; }
    const QDateTime fecha = QDateTime::fromString(formaExtendida(valor.texto().trimmed()), Qt::ISODateWithMs);
    if (!fecha.isValid()) { return std::nullopt; }
    return fecha;
}

}  // namespace

Moneda precioVentaDeRespuesta(const QString& cuerpo, const QString& moneda,
                              std::optional<QDateTime>* fechaActualizacion)
{
    if (cuerpo.trimmed().isEmpty()) { sinPrecio(moneda, QStringLiteral("respuesta vacía")); }
    // Read strictly: a damaged answer ("1.060,50", a body cut short, text after
    // the object) must never be read as a price.
    const ValorJson arbol = JsonLeerEstricto(cuerpo);
    // Any message of the reader (a duplicate key, a number it could not read, a
    // missing brace, a departure from JSON) means the tree may hold the wrong value.
    const QString errores = JsonErrores().trimmed();
    if (!errores.isEmpty()) {
        // The reader's message quotes the answer: a damaged body must not make a
        // log line of a megabyte.
        QString primero = errores.section(u'\n', 0, 0).trimmed();
        if (primero.size() > LargoMaximoMensajeLector) {
            primero = primero.left(LargoMaximoMensajeLector) + QStringLiteral("...");
        }
        sinPrecio(moneda, QStringLiteral("la respuesta no es JSON válido (%1)").arg(primero));
    }
    // The service may wrap its object in a list: the list's first element is the answer.
    const ValorJson& objeto = arbol.esLista() ? arbol.elemento(1) : arbol;
    if (!objeto.esDiccionario()) { sinPrecio(moneda, QStringLiteral("la respuesta no es un objeto JSON")); }
    const ValorJson& venta = objeto.miembro(QStringLiteral("venta"));
    if (venta.esVacio()) { sinPrecio(moneda, QStringLiteral("la respuesta no trae \"venta\"")); }
    if (venta.esNulo()) { sinPrecio(moneda, QStringLiteral("\"venta\" es nulo")); }
    if (!venta.esNumero()) { sinPrecio(moneda, QStringLiteral("\"venta\" no es un número")); }
    Moneda precio;
    try {
        precio = venta.aMoneda();
    } catch (const ErrorEjecucion&) {
        sinPrecio(moneda, QStringLiteral("\"venta\" está fuera de rango"));
    }
    if (precio <= Moneda()) { sinPrecio(moneda, QStringLiteral("\"venta\" no es un precio positivo")); }
    if (fechaActualizacion) {
        *fechaActualizacion = fechaIso8601(objeto.miembro(QStringLiteral("fechaActualizacion")));
    }
    return precio;
}

QString ajusteNombrado(const QString& clave, const QString& valor, const QString& origen)
{
    QString texto = QStringLiteral("el ajuste ") + clave + QStringLiteral(" (\"") + valor + u'"';
    if (!origen.isEmpty()) { texto += QStringLiteral(", ") + origen; }
    return texto + u')';
}

QString direccionParaMensajes(const QString& direccion)
{
    // A password in the address, or a key in its query, must not reach a log.
    const QUrl url(direccion, QUrl::StrictMode);
    if (url.isValid()) { return url.toString(QUrl::RemovePassword | QUrl::RemoveQuery | QUrl::RemoveFragment); }
    // Not an address QUrl reads (a raw "@" or "/" in the password): the masking of
    // every written text, which takes all from the scheme to the last "@".
    return direccionesSinCredenciales(direccion).section(u'?', 0, 0).section(u'#', 0, 0);
}

std::optional<QString> baseServicio(const QString& valor)
{
    QString base = valor.trimmed();
    while (base.endsWith(u'/')) { base.chop(1); }
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment()) {
        return std::nullopt;
    }
    return base;
}

namespace {

// One currency as one service answered it.
struct PrecioConsultado {
    std::optional<Moneda> precio;
    QString direccion;                            // the address asked, as messages show it
    QString causa;                                // why there is no price
    RespuestaHttp respuesta;                      // its failure kind: Respuesta when the answer is not a price
    std::optional<QDateTime> fechaActualizacion;  // as the answer says
    QDateTime recibido;                           // when the answers arrived (UTC)
};

// The currencies `indices` (in monedasServicio()) asked of one service at once.
std::vector<PrecioConsultado> consultarServicio(const QString& base, const std::vector<size_t>& indices,
                                                const OpcionesHttp& opciones)
{
    std::vector<QString> urls;
    for (const size_t i : indices) { urls.push_back(base + monedasServicio()[i].ruta); }
    const std::vector<RespuestaHttp> respuestas = obtenerVarios(urls, opciones);
    const QDateTime recibido = QDateTime::currentDateTimeUtc();
    std::vector<PrecioConsultado> consultados(indices.size());
    for (size_t k = 0; k < indices.size(); ++k) {
        PrecioConsultado& c = consultados[k];
        c.recibido = recibido;
        c.respuesta = respuestas[k];
        c.direccion = direccionParaMensajes(urls[k]);
        if (!c.respuesta.ok) {
            c.causa = c.respuesta.error;
            continue;
        }
        // Messages name the address asked, so the administrator sees what was tried.
        const QString nombre = monedasServicio()[indices[k]].nombre + QStringLiteral(" (") + c.direccion + u')';
        try {
            c.precio = precioVentaDeRespuesta(c.respuesta.cuerpo, nombre, &c.fechaActualizacion);
        } catch (const ErrorEjecucion& e) {
            const QString prefijo = textoSinPrecio(nombre, QString());
            c.causa = e.descripcion().startsWith(prefijo) ? e.descripcion().mid(prefijo.size()) : e.descripcion();
            c.respuesta.tipoFallo = TipoFalloHttp::Respuesta;
        }
    }
    return consultados;
}

// Failures that another server with the same paths could fix. Not a certificate
// that is not trusted, a proxy (the same one would be used), an address the
// service does not know (4xx) or a redirect.
bool otroServidorPodriaResponder(const RespuestaHttp& r)
{
    switch (r.tipoFallo) {
        case TipoFalloHttp::Red:
        case TipoFalloHttp::Rechazada:
        case TipoFalloHttp::TiempoAgotado:
        case TipoFalloHttp::Respuesta:
            return true;
        case TipoFalloHttp::EstadoHttp:
            return r.estadoHttp >= 500;
        default:
            return false;
    }
}

}  // namespace

void ConsultarCotizacionesWeb(const AjustesServicioWeb& web, Moneda& dolar, Moneda& euro, Moneda& real,
                              FechasActualizacion* fechas, OrigenesPrecios* origenes)
{
    const std::optional<QString> base = baseServicio(web.UrlServicio);
    if (!base) {
        throw ErrorEjecucion(err::ErrorWeb,
                             QStringLiteral("El ajuste UrlServicio no es una dirección https válida: \"%1\"")
                                 .arg(direccionParaMensajes(web.UrlServicio)),
                             QStringLiteral("ConsultarCotizacionesWeb"));
    }
    OpcionesHttp opciones = opcionesPeticion(web);
    std::vector<PrecioConsultado> consultados = consultarServicio(*base, {0, 1, 2}, opciones);

    // The currencies that the alternative service may give, asked of it at once.
    OrigenesPrecios origen;
    std::vector<QString> fallosAlternativo(consultados.size());
    const std::optional<QString> alternativo = baseServicio(web.UrlServicioAlternativo);
    std::vector<size_t> reintentar;
    for (size_t i = 0; i < consultados.size(); ++i) {
        if (!consultados[i].precio && otroServidorPodriaResponder(consultados[i].respuesta)) {
            reintentar.push_back(i);
        }
    }
    if (alternativo && !reintentar.empty()) {
        const std::vector<PrecioConsultado> otros = consultarServicio(*alternativo, reintentar, opciones);
        for (size_t k = 0; k < reintentar.size(); ++k) {
            const size_t i = reintentar[k];
            if (otros[k].precio) {
                origen[i].alternativo = true;
                origen[i].falloPrincipal =
                    textoSinPrecio(monedasServicio()[i].nombre + QStringLiteral(" (") + consultados[i].direccion + u')',
                                   consultados[i].causa);
                consultados[i] = otros[k];
            } else {
                fallosAlternativo[i] = QStringLiteral("; tampoco de UrlServicioAlternativo (%1): %2")
                                           .arg(otros[k].direccion, otros[k].causa);
            }
        }
    }

    // Every answer is looked at, so the message can say whether the others failed too.
    QString primerFallo;
    RespuestaHttp causa;  // the first failure's kind and statuses
    bool alternativoFallo = false;
    QStringList otrasFallidas;
    for (size_t i = 0; i < consultados.size(); ++i) {
        const PrecioConsultado& c = consultados[i];
        if (c.precio) { continue; }
        if (primerFallo.isEmpty()) {
            primerFallo =
                textoSinPrecio(monedasServicio()[i].nombre + QStringLiteral(" (") + c.direccion + u')', c.causa) +
                fallosAlternativo[i];
            causa = c.respuesta;
            alternativoFallo = !fallosAlternativo[i].isEmpty();
        } else {
            otrasFallidas << monedasServicio()[i].nombre;
        }
    }
    if (!primerFallo.isEmpty()) {
        // One line that says what failed, that nothing was written, and what to check.
        if (!primerFallo.endsWith(u'.')) { primerFallo += u'.'; }
        QString revisar = queRevisar(causa, web);
        if (alternativoFallo) {
            revisar +=
                QStringLiteral(" Revise también ") +
                ajusteNombrado(QStringLiteral("UrlServicioAlternativo"),
                               direccionParaMensajes(web.UrlServicioAlternativo), web.OrigenUrlServicioAlternativo) +
                u'.';
        }
        // Whatever libcurl or a setting put in it, no password leaves in the message.
        const QString mensaje = primerFallo + tambienFallaron(otrasFallidas) +
                                QStringLiteral(" No se grabó ninguna cotización. ") + revisar;
        throw ErrorEjecucion(err::ErrorWeb,
                             secretosOcultos(direccionesSinCredenciales(mensaje), credencialesConocidas(web)),
                             QStringLiteral("ConsultarCotizacionesWeb"));
    }
    dolar = *consultados[0].precio;
    euro = *consultados[1].precio;
    real = *consultados[2].precio;
    if (fechas) {
        for (size_t i = 0; i < consultados.size(); ++i) { (*fechas)[i] = consultados[i].fechaActualizacion; }
    }
    if (origenes) {
        for (size_t i = 0; i < consultados.size(); ++i) {
            origen[i].direccion = consultados[i].direccion;
            origen[i].cuerpo = consultados[i].respuesta.cuerpo;
            origen[i].recibido = consultados[i].recibido;
        }
        *origenes = origen;
    }
}

QString textoPreciosAlternativos(const AjustesServicioWeb& web, const OrigenesPrecios& origenes)
{
    QStringList partes;
    for (size_t i = 0; i < origenes.size(); ++i) {
        if (!origenes[i].alternativo) { continue; }
        QString fallo = origenes[i].falloPrincipal;
        if (!fallo.endsWith(u'.')) { fallo += u'.'; }
        // The first service's failure is quoted as what happened before: on its
        // own it would read as if this price had not been obtained.
        partes << QStringLiteral(
                      "La cotización del %1 se obtuvo de UrlServicioAlternativo (\"%2\") porque UrlServicio "
                      "falló antes: %3")
                      .arg(monedasServicio()[i].nombre, direccionParaMensajes(web.UrlServicioAlternativo), fallo);
    }
    return partes.join(u' ');
}
