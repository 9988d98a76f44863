#include "platform/http_cliente.h"

#include <curl/curl.h>

#include <QByteArray>
#include <memory>
#include <string>

namespace {

// curl_global_init is not thread-safe on every build; a function-local static
// runs it exactly once, on first use, whatever thread gets there first.
bool curlInicializado() {
    static const bool inicializado = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return inicializado;
}

struct BorrarEasy { void operator()(CURL* h) const { curl_easy_cleanup(h); } };
struct BorrarMulti { void operator()(CURLM* h) const { curl_multi_cleanup(h); } };
struct BorrarShare { void operator()(CURLSH* h) const { curl_share_cleanup(h); } };
using EasyPtr = std::unique_ptr<CURL, BorrarEasy>;
using MultiPtr = std::unique_ptr<CURLM, BorrarMulti>;
using SharePtr = std::unique_ptr<CURLSH, BorrarShare>;

// State of one request while it runs.
struct Transferencia {
    EasyPtr easy;
    std::string url;       // curl keeps a copy, but the text must outlive setopt on old versions
    std::string archivoCA;
    QByteArray cuerpo;
    qint64 limite = 0;
    bool excedido = false;  // the body went past the limit and the transfer was cut
    char detalle[CURL_ERROR_SIZE] = {};
};

size_t escribirCuerpo(char* datos, size_t tamano, size_t cantidad, void* usuario) {
    auto* t = static_cast<Transferencia*>(usuario);
    const size_t n = tamano * cantidad;
    if (t->cuerpo.size() + static_cast<qint64>(n) > t->limite) {
        t->excedido = true;
        return 0;  // a short count makes curl abort with CURLE_WRITE_ERROR
    }
    t->cuerpo.append(datos, static_cast<qsizetype>(n));
    return n;
}

// Sets every option of one request. Returns false when curl refuses one.
bool configurar(Transferencia& t, const QString& url, const OpcionesHttp& opciones, CURLSH* compartido) {
    t.easy.reset(curl_easy_init());
    if (!t.easy) return false;
    CURL* h = t.easy.get();
    t.url = url.toStdString();
    t.archivoCA = opciones.archivoCA.toStdString();
    t.limite = opciones.limiteCuerpoBytes;
    const long milisegundos = static_cast<long>(opciones.tiempoEsperaSegundos) * 1000L;

    bool bien = curl_easy_setopt(h, CURLOPT_ERRORBUFFER, t.detalle) == CURLE_OK;
    auto poner = [&](CURLoption o, auto valor) { bien = bien && curl_easy_setopt(h, o, valor) == CURLE_OK; };
    poner(CURLOPT_URL, t.url.c_str());
    poner(CURLOPT_HTTPGET, 1L);
    // Only HTTPS, also for any redirect (which is not followed anyway).
    poner(CURLOPT_PROTOCOLS_STR, "https");
    poner(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    poner(CURLOPT_FOLLOWLOCATION, 0L);
    poner(CURLOPT_SSL_VERIFYPEER, 1L);
    poner(CURLOPT_SSL_VERIFYHOST, 2L);
    poner(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!t.archivoCA.empty()) poner(CURLOPT_CAINFO, t.archivoCA.c_str());
    poner(CURLOPT_TIMEOUT_MS, milisegundos);
    poner(CURLOPT_CONNECTTIMEOUT_MS, milisegundos);
    poner(CURLOPT_NOSIGNAL, 1L);
    // A proxy from the environment is honoured for the service, but the local
    // machine is always reached directly.
    poner(CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    poner(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_2TLS));
    poner(CURLOPT_USERAGENT, "CotizacionAuto/1.0");
    // A declared length over the limit is refused before any byte is read;
    // the write callback enforces it for answers without a length.
    poner(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(opciones.limiteCuerpoBytes));
    poner(CURLOPT_WRITEFUNCTION, escribirCuerpo);
    poner(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    poner(CURLOPT_PRIVATE, static_cast<void*>(&t));
    if (compartido) {
        poner(CURLOPT_SHARE, compartido);
        // Wait for the first connection to learn whether it multiplexes (HTTP/2)
        // before opening more connections to the same host.
        poner(CURLOPT_PIPEWAIT, 1L);
    }
    return bien;
}

QString causa(CURLcode codigo, const Transferencia& t) {
    switch (codigo) {
    case CURLE_UNSUPPORTED_PROTOCOL: return QStringLiteral("protocolo no admitido (solo https)");
    case CURLE_URL_MALFORMAT: return QStringLiteral("dirección mal formada");
    case CURLE_COULDNT_RESOLVE_HOST: return QStringLiteral("no se pudo resolver el nombre del servidor");
    case CURLE_COULDNT_RESOLVE_PROXY: return QStringLiteral("no se pudo resolver el nombre del proxy");
    case CURLE_COULDNT_CONNECT: return QStringLiteral("no se pudo conectar");
    case CURLE_OPERATION_TIMEDOUT: return QStringLiteral("tiempo de espera agotado");
    case CURLE_PEER_FAILED_VERIFICATION: return QStringLiteral("certificado no confiable");
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("no se pudo leer el archivo de certificados \"%1\"").arg(QString::fromStdString(t.archivoCA));
    case CURLE_SSL_CONNECT_ERROR: return QStringLiteral("falló la conexión segura (TLS)");
    case CURLE_GOT_NOTHING: return QStringLiteral("el servidor cerró la conexión sin responder");
    case CURLE_SEND_ERROR: return QStringLiteral("error al enviar la petición");
    case CURLE_RECV_ERROR: return QStringLiteral("error al recibir la respuesta");
    case CURLE_FILESIZE_EXCEEDED:
        return QStringLiteral("respuesta demasiado grande (más de %1 bytes)").arg(t.limite);
    case CURLE_WRITE_ERROR:
        if (t.excedido) return QStringLiteral("respuesta demasiado grande (más de %1 bytes)").arg(t.limite);
        return QStringLiteral("error al guardar la respuesta");
    default: return QStringLiteral("error de red %1").arg(static_cast<int>(codigo));
    }
}

RespuestaHttp resultado(const Transferencia& t, CURLcode codigo) {
    RespuestaHttp r;
    long estado = 0;
    if (t.easy) curl_easy_getinfo(t.easy.get(), CURLINFO_RESPONSE_CODE, &estado);
    r.estadoHttp = static_cast<int>(estado);
    if (codigo != CURLE_OK) {
        r.error = causa(codigo, t);
        // The size cause says everything; for the others curl's own line helps whoever reads the log.
        const QString detalle = QString::fromUtf8(t.detalle).trimmed();
        const bool porTamano = codigo == CURLE_FILESIZE_EXCEEDED || (codigo == CURLE_WRITE_ERROR && t.excedido);
        if (!porTamano && !detalle.isEmpty()) r.error += QStringLiteral(" (%1)").arg(detalle);
        return r;
    }
    r.cuerpo = QString::fromUtf8(t.cuerpo);
    if (estado < 200 || estado > 299) {
        r.error = QStringLiteral("estado HTTP %1").arg(estado);
        return r;
    }
    r.ok = true;
    return r;
}

RespuestaHttp fallo(const QString& error) {
    RespuestaHttp r;
    r.error = error;
    return r;
}

// Input that no request can be made with: the same failure for every address.
bool opcionesValidas(const OpcionesHttp& opciones, QString& error) {
    if (!curlInicializado()) {
        error = QStringLiteral("no se pudo iniciar la biblioteca de red");
        return false;
    }
    if (opciones.tiempoEsperaSegundos < 1) {
        error = QStringLiteral("tiempo de espera no válido: %1 segundos").arg(opciones.tiempoEsperaSegundos);
        return false;
    }
    if (opciones.limiteCuerpoBytes < 0) {
        error = QStringLiteral("límite de tamaño de respuesta no válido");
        return false;
    }
    return true;
}

}  // namespace

std::vector<RespuestaHttp> ObtenerVarios(const std::vector<QString>& urls, const OpcionesHttp& opciones) {
    QString error;
    if (!opcionesValidas(opciones, error)) return std::vector<RespuestaHttp>(urls.size(), fallo(error));
    if (urls.empty()) return {};

    // The share holds the TLS sessions and the connections of this run; it must
    // outlive the easy handles, so it is declared first and destroyed last.
    SharePtr compartido(curl_share_init());
    MultiPtr multi(curl_multi_init());
    if (!compartido || !multi) return std::vector<RespuestaHttp>(urls.size(), fallo(QStringLiteral("error interno del cliente HTTP")));
    curl_share_setopt(compartido.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    curl_share_setopt(compartido.get(), CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
    curl_multi_setopt(multi.get(), CURLMOPT_PIPELINING, CURLPIPE_MULTIPLEX);

    std::vector<std::unique_ptr<Transferencia>> transferencias;
    std::vector<RespuestaHttp> respuestas(urls.size());
    std::vector<bool> terminada(urls.size(), false);
    for (size_t i = 0; i < urls.size(); ++i) {
        transferencias.push_back(std::make_unique<Transferencia>());
        Transferencia& t = *transferencias.back();
        if (!configurar(t, urls[i], opciones, compartido.get()) ||
            curl_multi_add_handle(multi.get(), t.easy.get()) != CURLM_OK) {
            respuestas[i] = fallo(QStringLiteral("error interno del cliente HTTP"));
            terminada[i] = true;
            t.easy.reset();
        }
    }

    int enCurso = 0;
    CURLMcode mc = CURLM_OK;
    do {
        mc = curl_multi_perform(multi.get(), &enCurso);
        if (mc == CURLM_OK && enCurso > 0) mc = curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
    } while (mc == CURLM_OK && enCurso > 0);

    int pendientes = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi.get(), &pendientes)) {
        if (msg->msg != CURLMSG_DONE) continue;
        for (size_t i = 0; i < transferencias.size(); ++i) {
            if (transferencias[i]->easy.get() != msg->easy_handle) continue;
            respuestas[i] = resultado(*transferencias[i], msg->data.result);
            terminada[i] = true;
        }
    }
    for (size_t i = 0; i < transferencias.size(); ++i) {
        if (!terminada[i]) respuestas[i] = fallo(QStringLiteral("error interno del cliente HTTP: %1").arg(curl_multi_strerror(mc)));
        if (transferencias[i]->easy) curl_multi_remove_handle(multi.get(), transferencias[i]->easy.get());
    }
    transferencias.clear();  // easy handles go before the multi and the share
    multi.reset();
    return respuestas;
}

RespuestaHttp Obtener(const QString& url, const OpcionesHttp& opciones) {
    return ObtenerVarios({url}, opciones).front();
}

std::vector<RespuestaHttp> ObtenerSecuencialSinReuso(const std::vector<QString>& urls, const OpcionesHttp& opciones) {
    QString error;
    if (!opcionesValidas(opciones, error)) return std::vector<RespuestaHttp>(urls.size(), fallo(error));
    std::vector<RespuestaHttp> respuestas;
    for (const QString& url : urls) {
        Transferencia t;
        if (!configurar(t, url, opciones, nullptr)) {
            respuestas.push_back(fallo(QStringLiteral("error interno del cliente HTTP")));
            continue;
        }
        respuestas.push_back(resultado(t, curl_easy_perform(t.easy.get())));
    }
    return respuestas;
}
