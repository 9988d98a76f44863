#include "app/consulta_web.h"

#include "app/ajustes_aplicacion.h"
#include "json/json.h"
#include "platform/error_ejecucion.h"
#include "platform/http_cliente.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QUrl>

const std::vector<MonedaServicio>& MonedasServicio()
{
    static const std::vector<MonedaServicio> monedas = {
        {QStringLiteral("dólar"), QStringLiteral("/v1/dolares/oficial")},
        {QStringLiteral("euro"), QStringLiteral("/v1/cotizaciones/eur")},
        {QStringLiteral("real"), QStringLiteral("/v1/cotizaciones/brl")},
    };
    return monedas;
}

namespace {

constexpr qsizetype LargoMaximoMensajeLector = 200;

[[noreturn]] void sinPrecio(const QString& moneda, const QString& causa)
{
    throw ErrorEjecucion(err::ErrorWeb,
                         QStringLiteral("No se pudo obtener la cotización del %1: %2").arg(moneda, causa),
                         QStringLiteral("ConsultarCotizacionesWeb"));
}

// The reader is lenient (comments, unquoted keys, missing commas) and reads
// only the first value; an answer of the service must be JSON as it stands, so
// that a damaged one ("1.060,50", a body cut short, text after the object) is
// never read as a price. The exact amount still comes from the reader.
QString faltaDeSintaxis(const QString& texto)
{
    QJsonParseError error;
    QJsonDocument::fromJson(texto.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError) { return QString(); }
    return QStringLiteral("%1 en la posición %2").arg(error.errorString()).arg(error.offset + 1);
}

}  // namespace

Moneda PrecioVentaDeRespuesta(const QString& cuerpo, const QString& moneda)
{
    // The service may wrap its object in a one-element array: every bracket goes.
    QString texto = cuerpo;
    texto.remove(u'[').remove(u']');
    if (texto.trimmed().isEmpty()) { sinPrecio(moneda, QStringLiteral("respuesta vacía")); }
    const ValorJson arbol = JsonLeer(texto);
    // Any message of the reader (a duplicate key, a number it could not read, a
    // missing brace) means the tree may hold the wrong value.
    const QString errores = JsonErrores().trimmed();
    if (!errores.isEmpty()) {
        // The reader's message quotes the answer: a damaged body must not make a
        // log line of a megabyte.
        QString primero = errores.section(u'\n', 0, 0).trimmed();
        if (primero.size() > LargoMaximoMensajeLector) { primero = primero.left(LargoMaximoMensajeLector) + QStringLiteral("..."); }
        sinPrecio(moneda, QStringLiteral("la respuesta no es JSON válido (%1)").arg(primero));
    }
    if (!arbol.esDiccionario()) { sinPrecio(moneda, QStringLiteral("la respuesta no es JSON válido")); }
    const QString sintaxis = faltaDeSintaxis(cuerpo);
    if (!sintaxis.isEmpty()) { sinPrecio(moneda, QStringLiteral("la respuesta no es JSON válido (%1)").arg(sintaxis)); }
    const ValorJson& venta = arbol.miembro(QStringLiteral("venta"));
    if (venta.esVacio()) { sinPrecio(moneda, QStringLiteral("la respuesta no trae \"venta\"")); }
    if (venta.esNulo()) { sinPrecio(moneda, QStringLiteral("\"venta\" es nulo")); }
    if (!venta.esNumero()) { sinPrecio(moneda, QStringLiteral("\"venta\" no es un número")); }
    Moneda precio;
    try {
        precio = venta.numero().aMoneda();
    } catch (const ErrorEjecucion&) {
        sinPrecio(moneda, QStringLiteral("\"venta\" está fuera de rango"));
    }
    if (precio <= Moneda()) { sinPrecio(moneda, QStringLiteral("\"venta\" no es un precio positivo")); }
    return precio;
}

QString DireccionParaMensajes(const QString& direccion)
{
    // A password in the address, or a key in its query, must not reach a log.
    const QUrl url(direccion, QUrl::StrictMode);
    if (url.isValid()) {
        return url.toString(QUrl::RemovePassword | QUrl::RemoveQuery | QUrl::RemoveFragment);
    }
    static const QRegularExpression credenciales(QStringLiteral(R"(^([A-Za-z][A-Za-z0-9+.-]*://)[^/@]*@)"));
    QString texto = direccion;
    texto.replace(credenciales, QStringLiteral("\\1"));
    return texto.section(u'?', 0, 0).section(u'#', 0, 0);
}

void ConsultarCotizacionesWeb(const AjustesServicioWeb& web, Moneda& dolar, Moneda& euro, Moneda& real)
{
    QString base = web.UrlServicio.trimmed();
    while (base.endsWith(u'/')) { base.chop(1); }
    const QUrl url(base, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment()) {
        throw ErrorEjecucion(err::ErrorWeb,
                             QStringLiteral("El ajuste UrlServicio no es una dirección https válida: \"%1\"")
                                 .arg(DireccionParaMensajes(web.UrlServicio)),
                             QStringLiteral("ConsultarCotizacionesWeb"));
    }
    std::vector<QString> urls;
    for (const MonedaServicio& m : MonedasServicio()) { urls.push_back(base + m.ruta); }

    OpcionesHttp opciones;
    opciones.archivoCA = web.ArchivoCA;
    opciones.tiempoEsperaSegundos = std::max(1, web.TiempoEsperaWeb);
    const std::vector<RespuestaHttp> respuestas = ObtenerVarios(urls, opciones);

    std::vector<Moneda> precios;
    for (size_t i = 0; i < respuestas.size(); ++i) {
        // Messages name the address asked, so the administrator sees what was tried.
        const QString nombre = MonedasServicio()[i].nombre + QStringLiteral(" (") + DireccionParaMensajes(urls[i]) + u')';
        if (!respuestas[i].ok) { sinPrecio(nombre, respuestas[i].error); }
        precios.push_back(PrecioVentaDeRespuesta(respuestas[i].cuerpo, nombre));
    }
    dolar = precios[0];
    euro = precios[1];
    real = precios[2];
}
