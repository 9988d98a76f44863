#pragma once
// HTTPS GET client over libcurl.
//
// Only https:// addresses are fetched; certificates and host names are always
// verified (partial chains accepted, as curl does: an intermediate or the
// server's own certificate may be the one trusted); TLS 1.2 or later; every
// request has a time-out; the HTTP status is read and only 2xx counts as
// success; redirects are not followed (a 3xx is a failure that names its
// status), so an answer never comes from a host or scheme other than the one
// asked; the body is capped so a hostile server cannot exhaust memory.
// Credentials written in the address are sent as Basic authentication.
// Failures are returned, never thrown: `error` says the cause in Spanish.
#include "http/fallo_http.h"

#include <QString>
#include <memory>
#include <vector>

struct RespuestaHttp {
    bool ok = false;
    int estadoHttp = 0;   // 0 when no HTTP answer arrived
    int estadoProxy = 0;  // the proxy's answer to the tunnel request; 0 when no proxy answered
    QString cuerpo;       // the body decoded as UTF-8 (also kept for non-2xx answers)
    QString error;        // empty when ok; otherwise the cause, e.g. "estado HTTP 500"
    TipoFalloHttp tipoFallo = TipoFalloHttp::Ninguno;  // what kind of failure `error` is
};

// Which proxy the requests go through.
enum class ModoProxy {
    Entorno,   // the environment's, as libcurl reads it (https_proxy, HTTPS_PROXY, all_proxy, no_proxy)
    Indicado,  // OpcionesHttp::proxy, for every host, whatever the environment says
    Directo,   // none, whatever the environment says
};

struct OpcionesHttp {
    // File of CA certificates (PEM) to trust instead of the system's store; empty: the system's.
    QString archivoCA;
    // Limit for each whole request, connection included. Must be at least 1.
    int tiempoEsperaSegundos = 20;
    // Largest body accepted; a longer answer is a failure.
    qint64 limiteCuerpoBytes = 1024 * 1024;
    ModoProxy modoProxy = ModoProxy::Entorno;
    // With ModoProxy::Indicado: "[http://][usuario:clave@]host:puerto". Never shown:
    // it may hold a password (see proxy_nombrado.h for the form fit for messages).
    QString proxy;
};

// Fetches the addresses at the same time, on the calling thread, through one
// libcurl multi handle. The results are in the order of `urls`.
std::vector<RespuestaHttp> obtenerVarios(const std::vector<QString>& urls, const OpcionesHttp& opciones);

// One address; same rules as obtenerVarios.
RespuestaHttp Obtener(const QString& url, const OpcionesHttp& opciones);

// The naive way, kept only so benchmarks can compare: one after the other, each
// on a handle of its own, a new connection and a full TLS handshake.
std::vector<RespuestaHttp> obtenerSecuencialSinReuso(const std::vector<QString>& urls, const OpcionesHttp& opciones);
