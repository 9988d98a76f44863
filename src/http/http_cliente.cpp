/*
 * Runs HTTPS GET requests through libcurl and returns one answer per address, in the order given.
 * obtenerVarios builds a PeticionCurl for each address and adds its easy handle to one multi
 * handle. It drives them all until none is running, then reads each finished handle's result back
 * into its address's slot. Options are checked before anything else. Obtener wraps a single
 * address, and obtenerSecuencialSinReuso performs each address in turn on a handle of its own.
 */
#include "http/http_cliente.h"

#include "http/peticion_curl.h"

#include <memory>

namespace {

RespuestaHttp fallo(TipoFalloHttp tipo, const QString& causa)
{
    RespuestaHttp r;
    r.error = causa;
    r.tipoFallo = tipo;
    return r;
}

// Input that no request can be made with: the same failure for every address.
QString opcionesInvalidas(const OpcionesHttp& opciones)
{
    if (opciones.tiempoEsperaSegundos < 1) {
        return QStringLiteral("tiempo de espera no válido: %1 segundos").arg(opciones.tiempoEsperaSegundos);
    }
    if (opciones.limiteCuerpoBytes < 0) { return QStringLiteral("límite de tamaño de respuesta no válido"); }
    return QString();
}

// The multi handle, cleaned up last: after every easy handle has left it.
struct BorrarMulti {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using Multi = std::unique_ptr<CURLM, BorrarMulti>;

}  // namespace

std::vector<RespuestaHttp> obtenerVarios(const std::vector<QString>& urls, const OpcionesHttp& opciones)
{
    // Bad options fail every address with the same cause; an empty list then gives an empty
    // result.
    if (const QString causa = opcionesInvalidas(opciones); !causa.isEmpty()) {
        return std::vector<RespuestaHttp>(urls.size(), fallo(TipoFalloHttp::Peticion, causa));
    }
    if (urls.empty()) { return {}; }
    std::vector<RespuestaHttp> respuestas(urls.size());
    // Declared before the multi handle, so destroyed after it has let them go.
    std::vector<std::unique_ptr<PeticionCurl>> peticiones;
    for (const QString& url : urls) { peticiones.push_back(std::make_unique<PeticionCurl>(url, opciones)); }
    const Multi multi(curl_multi_init());
    if (!multi) {
        return std::vector<RespuestaHttp>(urls.size(),
                                          fallo(TipoFalloHttp::Peticion, QStringLiteral("no se pudo iniciar libcurl")));
    }

    // Only added handles are matched to messages and removed below. A request whose handle is null
    // or refused gets its failure at once.
    std::vector<bool> agregada(urls.size(), false);
    for (size_t i = 0; i < urls.size(); ++i) {
        if (peticiones[i]->easy() && curl_multi_add_handle(multi.get(), peticiones[i]->easy()) == CURLM_OK) {
            agregada[i] = true;
        } else {
            respuestas[i] = peticiones[i]->fallida();
        }
    }

    // Every request ends by its own time-out, so this loop does too.
    int enCurso = 0;
    CURLMcode estado = CURLM_OK;
    for (;;) {
        estado = curl_multi_perform(multi.get(), &enCurso);
        if (estado != CURLM_OK || enCurso == 0) { break; }
        // Waits at most 1000 ms for activity. The loop leaves on any multi error, or when perform
        // reports nothing running.
        estado = curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
        if (estado != CURLM_OK) { break; }
    }

    std::vector<bool> terminada(urls.size(), false);
    int quedan = 0;
    while (CURLMsg* mensaje = curl_multi_info_read(multi.get(), &quedan)) {
        if (mensaje->msg != CURLMSG_DONE) { continue; }
        for (size_t i = 0; i < urls.size(); ++i) {
            // Messages carry only the easy handle, so the request is found by comparing handle
            // pointers.
            if (agregada[i] && peticiones[i]->easy() == mensaje->easy_handle) {
                respuestas[i] = peticiones[i]->resultado(mensaje->data.result);
                terminada[i] = true;
            }
        }
    }
    for (size_t i = 0; i < urls.size(); ++i) {
        if (!agregada[i]) { continue; }
        // An added request with no DONE message, such as one cut off when the loop left on an
        // error, is reported as a network failure naming the last multi code.
        if (!terminada[i]) {
            respuestas[i] = fallo(TipoFalloHttp::Red, QStringLiteral("libcurl no terminó la petición: %1")
                                                          .arg(QString::fromUtf8(curl_multi_strerror(estado))));
        }
        curl_multi_remove_handle(multi.get(), peticiones[i]->easy());
    }
    return respuestas;
}

RespuestaHttp Obtener(const QString& url, const OpcionesHttp& opciones)
{
    // obtenerVarios returns exactly one answer per address, so front() is this address's answer.
    return obtenerVarios({url}, opciones).front();
}

std::vector<RespuestaHttp> obtenerSecuencialSinReuso(const std::vector<QString>& urls, const OpcionesHttp& opciones)
{
    if (const QString causa = opcionesInvalidas(opciones); !causa.isEmpty()) {
        return std::vector<RespuestaHttp>(urls.size(), fallo(TipoFalloHttp::Peticion, causa));
    }
    std::vector<RespuestaHttp> respuestas;
    for (const QString& url : urls) {
        // The request is destroyed at the end of each iteration, so no connection carries over to
        // the next address.
        const PeticionCurl peticion(url, opciones);
        respuestas.push_back(peticion.easy() ? peticion.resultado(curl_easy_perform(peticion.easy()))
                                             : peticion.fallida());
    }
    return respuestas;
}
