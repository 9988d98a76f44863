#include "http/peticion_curl.h"

#include "http/almacen_certificados.h"

#include <QtGlobal>

#include <cerrno>

namespace {

// The proxy answered the tunnel request, and not with 2xx (0: no proxy answered).
bool proxyRechazoElTunel(int estadoProxy) { return estadoProxy != 0 && (estadoProxy < 200 || estadoProxy > 299); }

QString tamanoExcedido(qint64 limite)
{
    return QStringLiteral("respuesta demasiado grande (más de %1 bytes)").arg(limite);
}

}  // namespace

bool libcurlIniciada()
{
    // Once for the whole process, whichever thread asks first (thread-safe since libcurl 7.84).
    static const bool iniciada = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return iniciada;
}

PeticionCurl::PeticionCurl(const QString& url, const OpcionesHttp& opciones)
    : archivoCA_(opciones.archivoCA), limite_(opciones.limiteCuerpoBytes)
{
    iniciada_ = libcurlIniciada();
    if (!iniciada_) { return; }
    easy_ = curl_easy_init();
    if (easy_ && !configurar(url, opciones)) {
        curl_easy_cleanup(easy_);
        easy_ = nullptr;
    }
}

PeticionCurl::~PeticionCurl()
{
    if (easy_) { curl_easy_cleanup(easy_); }
}

bool PeticionCurl::configurar(const QString& url, const OpcionesHttp& opciones)
{
    auto poner = [this](CURLoption opcion, auto valor) {
        if (rechazo_ == CURLE_OK) { rechazo_ = curl_easy_setopt(easy_, opcion, valor); }
    };
    // libcurl copies every text option, so temporaries are enough.
    poner(CURLOPT_ERRORBUFFER, detalle_);
    poner(CURLOPT_URL, url.toUtf8().constData());
    poner(CURLOPT_HTTPGET, 1L);
    // HTTPS only, and no redirect followed: the answer comes from the address asked.
    poner(CURLOPT_PROTOCOLS_STR, "https");
    poner(CURLOPT_REDIR_PROTOCOLS_STR, "https");
    poner(CURLOPT_FOLLOWLOCATION, 0L);
    poner(CURLOPT_SSL_VERIFYPEER, 1L);
    poner(CURLOPT_SSL_VERIFYHOST, 2L);
    poner(CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    if (!opciones.archivoCA.isEmpty()) {
        poner(CURLOPT_CAINFO, opciones.archivoCA.toLocal8Bit().constData());
    } else {
        const char* carpetaIncorporada = nullptr;
        curl_easy_getinfo(easy_, CURLINFO_CAPATH, &carpetaIncorporada);
        const AlmacenCertificados almacen =
            almacenDelSistema(qgetenv("SSL_CERT_FILE"), qgetenv("SSL_CERT_DIR"), QByteArray(carpetaIncorporada));
        // An empty text is no file or folder at all: libcurl takes a null pointer for that.
        auto texto = [](const QByteArray& t) { return t.isEmpty() ? nullptr : t.constData(); };
        if (almacen.archivo) { poner(CURLOPT_CAINFO, texto(*almacen.archivo)); }
        if (almacen.carpeta) { poner(CURLOPT_CAPATH, texto(*almacen.carpeta)); }
    }
    const long milisegundos = static_cast<long>(opciones.tiempoEsperaSegundos) * 1000L;
    poner(CURLOPT_TIMEOUT_MS, milisegundos);
    poner(CURLOPT_CONNECTTIMEOUT_MS, milisegundos);
    // No alarm() around name look-ups: the resolver runs on libcurl's own thread.
    poner(CURLOPT_NOSIGNAL, 1L);
    poner(CURLOPT_USERAGENT, "CotizacionAuto/1.0");
    switch (opciones.modoProxy) {
        case ModoProxy::Entorno:
            break;  // libcurl reads https_proxy, HTTPS_PROXY, all_proxy and no_proxy itself
        case ModoProxy::Indicado:
            poner(CURLOPT_PROXY, opciones.proxy.toUtf8().constData());
            poner(CURLOPT_NOPROXY, "");  // for every host, whatever no_proxy says
            break;
        case ModoProxy::Directo:
            poner(CURLOPT_PROXY, "");
            poner(CURLOPT_NOPROXY, "*");
            break;
    }
    // A declared length over the limit is refused before the body; the write
    // callback stops an answer without one.
    poner(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(opciones.limiteCuerpoBytes));
    poner(CURLOPT_WRITEFUNCTION, &PeticionCurl::escribir);
    poner(CURLOPT_WRITEDATA, static_cast<void*>(this));
    return rechazo_ == CURLE_OK;
}

size_t PeticionCurl::escribir(char* datos, size_t tamano, size_t cantidad, void* usuario)
{
    auto* p = static_cast<PeticionCurl*>(usuario);
    const size_t n = tamano * cantidad;
    if (p->cuerpo_.size() + static_cast<qint64>(n) > p->limite_) {
        p->excedido_ = true;
        return 0;  // a short count makes libcurl end the transfer with CURLE_WRITE_ERROR
    }
    p->cuerpo_.append(datos, static_cast<qsizetype>(n));
    return n;
}

RespuestaHttp PeticionCurl::fallida() const
{
    RespuestaHttp r;
    r.tipoFallo = TipoFalloHttp::Peticion;
    if (!iniciada_) {
        r.error = QStringLiteral("no se pudo iniciar libcurl (curl_global_init)");
        return r;
    }
    r.error =
        rechazo_ == CURLE_OK
            ? QStringLiteral("no se pudo preparar la petición")
            : QStringLiteral("opción rechazada por libcurl: %1").arg(QString::fromUtf8(curl_easy_strerror(rechazo_)));
    return r;
}

FalloHttp PeticionCurl::fallo(CURLcode codigo, int estadoProxy) const
{
    using T = TipoFalloHttp;
    // A proxy that answered the tunnel request with anything but 2xx.
    if (estadoProxy == 407) { return {T::Proxy, QStringLiteral("el proxy pide autenticación (estado 407)")}; }
    if (proxyRechazoElTunel(estadoProxy)) {
        return {T::Proxy, QStringLiteral("el proxy rechazó la conexión con el servidor (estado %1)").arg(estadoProxy)};
    }
    if (codigo == CURLE_FILESIZE_EXCEEDED || (codigo == CURLE_WRITE_ERROR && excedido_)) {
        return {T::Respuesta, tamanoExcedido(limite_)};
    }
    FalloHttp f;
    switch (codigo) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            f = {T::Peticion, QStringLiteral("protocolo no admitido (solo https)")};
            break;
        case CURLE_URL_MALFORMAT:
            f = {T::Peticion, QStringLiteral("dirección mal formada")};
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            f = {T::Red, QStringLiteral("no se pudo resolver el nombre del servidor")};
            break;
        case CURLE_COULDNT_RESOLVE_PROXY:
            f = {T::Proxy, QStringLiteral("no se pudo resolver el nombre del proxy")};
            break;
        case CURLE_PROXY:
            f = {T::Proxy, QStringLiteral("el proxy rechazó la conexión")};
            break;
        case CURLE_COULDNT_CONNECT:
            f = conexionRechazada()
                    ? FalloHttp{T::Rechazada, QStringLiteral("conexión rechazada: nada atiende en ese puerto")}
                    : FalloHttp{T::Red, QStringLiteral("no se pudo conectar")};
            break;
        case CURLE_OPERATION_TIMEDOUT:
            f = {T::TiempoAgotado, QStringLiteral("tiempo de espera agotado")};
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ISSUER_ERROR:
            f = {T::Certificado, QStringLiteral("certificado no confiable")};
            break;
        case CURLE_SSL_CACERT_BADFILE:
            f = {T::Certificado, QStringLiteral("no se pudo leer el archivo de certificados \"%1\"").arg(archivoCA_)};
            break;
        case CURLE_SSL_CONNECT_ERROR:
            f = {T::Red, QStringLiteral("falló la conexión segura (TLS)")};
            break;
        case CURLE_GOT_NOTHING:
            f = {T::Red, QStringLiteral("el servidor cerró la conexión sin responder")};
            break;
        case CURLE_SEND_ERROR:
            f = {T::Red, QStringLiteral("error al enviar la petición")};
            break;
        case CURLE_RECV_ERROR:
            f = {T::Red, QStringLiteral("error al recibir la respuesta")};
            break;
        case CURLE_PARTIAL_FILE:
            f = {T::Respuesta, QStringLiteral("respuesta incompleta")};
            break;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_BAD_CONTENT_ENCODING:
            f = {T::Respuesta, QStringLiteral("respuesta HTTP mal formada")};
            break;
        default:
            f = {T::Red, QStringLiteral("error de red: %1").arg(QString::fromUtf8(curl_easy_strerror(codigo)))};
            break;
    }
    // libcurl's own line (the host and port, the TLS library's reason) helps whoever reads the log.
    const QString detalle = QString::fromUtf8(detalle_).trimmed();
    if (!detalle.isEmpty()) { f.causa += QStringLiteral(" (%1)").arg(detalle); }
    return f;
}

// The host answered that nothing listens on that port: the network works, so the
// address or the service is what to look at (not a missing route or a dead host).
bool PeticionCurl::conexionRechazada() const
{
    long errorSistema = 0;
    return curl_easy_getinfo(easy_, CURLINFO_OS_ERRNO, &errorSistema) == CURLE_OK && errorSistema == ECONNREFUSED;
}

RespuestaHttp PeticionCurl::resultado(CURLcode codigo) const
{
    RespuestaHttp r;
    long estado = 0, estadoProxy = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &estado);
    curl_easy_getinfo(easy_, CURLINFO_HTTP_CONNECTCODE, &estadoProxy);
    r.estadoProxy = static_cast<int>(estadoProxy);
    if (codigo != CURLE_OK || proxyRechazoElTunel(r.estadoProxy)) {
        const FalloHttp f = fallo(codigo, r.estadoProxy);
        r.error = f.causa;
        r.tipoFallo = f.tipo;
        // A status of the proxy is not the service's.
        r.estadoHttp = f.tipo == TipoFalloHttp::Proxy ? 0 : static_cast<int>(estado);
        return r;
    }
    r.estadoHttp = static_cast<int>(estado);
    r.cuerpo = QString::fromUtf8(cuerpo_);
    if (estado < 200 || estado > 299) {
        r.error = QStringLiteral("estado HTTP %1").arg(estado);
        r.tipoFallo = TipoFalloHttp::EstadoHttp;
        return r;
    }
    r.ok = true;
    return r;
}
