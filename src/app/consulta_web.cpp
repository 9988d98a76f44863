#include "app/consulta_web.h"

#include "data/sesion.h"
#include "json/json.h"
#include "platform/error_ejecucion.h"
#include "platform/http_cliente.h"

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

[[noreturn]] void sinPrecio(const QString& moneda, const QString& causa)
{
    throw ErrorEjecucion(err::ErrorWeb,
                         QStringLiteral("No se pudo obtener la cotización del %1: %2").arg(moneda, causa),
                         QStringLiteral("ConsultarCotizacionesWeb"));
}

}  // namespace

Moneda PrecioVentaDeRespuesta(const QString& cuerpo, const QString& moneda)
{
    // The service may wrap its object in a one-element array: every bracket goes.
    QString texto = cuerpo;
    texto.remove(u'[').remove(u']');
    if (texto.trimmed().isEmpty()) { sinPrecio(moneda, QStringLiteral("respuesta vacía")); }
    const ValorJson arbol = JsonLeer(texto);
    if (!arbol.esDiccionario()) { sinPrecio(moneda, QStringLiteral("la respuesta no es JSON válido")); }
    const ValorJson& venta = arbol.miembro(QStringLiteral("venta"));
    if (venta.esVacio()) {
        // A member the reader could not read is absent too: say why.
        const QString errores = JsonErrores().trimmed();
        if (!errores.isEmpty()) {
            sinPrecio(moneda, QStringLiteral("la respuesta no es JSON válido (%1)").arg(errores.section(u'\n', 0, 0).trimmed()));
        }
        sinPrecio(moneda, QStringLiteral("la respuesta no trae \"venta\""));
    }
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

void ConsultarCotizacionesWeb(Contexto& ctx, Moneda& dolar, Moneda& euro, Moneda& real)
{
    QString base = ctx.aplicacion.UrlServicio.trimmed();
    while (base.endsWith(u'/')) { base.chop(1); }
    std::vector<QString> urls;
    for (const MonedaServicio& m : MonedasServicio()) { urls.push_back(base + m.ruta); }

    OpcionesHttp opciones;
    opciones.archivoCA = ctx.aplicacion.ArchivoCA;
    opciones.tiempoEsperaSegundos = std::max(1, ctx.aplicacion.TiempoEsperaWeb);
    const std::vector<RespuestaHttp> respuestas = ObtenerVarios(urls, opciones);

    std::vector<Moneda> precios;
    for (size_t i = 0; i < respuestas.size(); ++i) {
        const QString& nombre = MonedasServicio()[i].nombre;
        if (!respuestas[i].ok) { sinPrecio(nombre, respuestas[i].error); }
        precios.push_back(PrecioVentaDeRespuesta(respuestas[i].cuerpo, nombre));
    }
    dolar = precios[0];
    euro = precios[1];
    real = precios[2];
}
