#include "http/peticion_curl.h"

#include "http/almacen_certificados.h"
#include "http/proxy_nombrado.h"
#include "platform/credenciales_ocultas.h"

#include <QUrl>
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

PeticionCurl::PeticionCurl(const QString& url, const OpcionesHttp& opciones) : limite_(opciones.limiteCuerpoBytes)
{
    credenciales_ << credencialesDe(url);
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
        archivoCA_ = opciones.archivoCA;
        origenArchivoCA_ = QStringLiteral("ajuste ArchivoCA");
        poner(CURLOPT_CAINFO, opciones.archivoCA.toLocal8Bit().constData());
    } else {
        const char* carpetaIncorporada = nullptr;
        curl_easy_getinfo(easy_, CURLINFO_CAPATH, &carpetaIncorporada);
        const AlmacenCertificados almacen =
            almacenDelSistema(qgetenv("SSL_CERT_FILE"), qgetenv("SSL_CERT_DIR"), QByteArray(carpetaIncorporada));
        // An empty text is no file or folder at all: libcurl takes a null pointer for that.
        auto texto = [](const QByteArray& t) { return t.isEmpty() ? nullptr : t.constData(); };
        if (almacen.archivo) {
            archivoCA_ = QString::fromLocal8Bit(*almacen.archivo);
            origenArchivoCA_ = QStringLiteral("variable SSL_CERT_FILE");
            poner(CURLOPT_CAINFO, texto(*almacen.archivo));
        }
        if (almacen.carpeta) { poner(CURLOPT_CAPATH, texto(*almacen.carpeta)); }
    }
    const long milisegundos = static_cast<long>(opciones.tiempoEsperaSegundos) * 1000L;
    poner(CURLOPT_TIMEOUT_MS, milisegundos);
    poner(CURLOPT_CONNECTTIMEOUT_MS, milisegundos);
    // No alarm() around name look-ups: the resolver runs on libcurl's own thread.
    poner(CURLOPT_NOSIGNAL, 1L);
    poner(CURLOPT_USERAGENT, "CotizacionAuto/1.0");
    configurarProxy(opciones);
    // A declared length over the limit is refused before the body; the write
    // callback stops an answer without one.
    poner(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(opciones.limiteCuerpoBytes));
    poner(CURLOPT_WRITEFUNCTION, &PeticionCurl::escribir);
    poner(CURLOPT_WRITEDATA, static_cast<void*>(this));
    return rechazo_ == CURLE_OK;
}

void PeticionCurl::configurarProxy(const OpcionesHttp& opciones)
{
    auto poner = [this](CURLoption opcion, const char* valor) {
        if (rechazo_ == CURLE_OK) { rechazo_ = curl_easy_setopt(easy_, opcion, valor); }
    };
    switch (opciones.modoProxy) {
        case ModoProxy::Entorno: {
            // The variable is chosen here, not by libcurl, so that the proxy used is
            // the one the messages name (libcurl skips a variable set empty); no_proxy
            // is still read by libcurl.
            const ProxyDelEntorno entorno = proxyEntornoElegido();
            if (entorno.variable.isEmpty()) { break; }
            proxy_ = entorno.valor;
            poner(CURLOPT_PROXY, entorno.valor.toUtf8().constData());  // "" is no proxy at all
            break;
        }
        case ModoProxy::Indicado:
            proxy_ = opciones.proxy;
            poner(CURLOPT_PROXY, opciones.proxy.toUtf8().constData());
            poner(CURLOPT_NOPROXY, "");  // for every host, whatever no_proxy says
            break;
        case ModoProxy::Directo:
            poner(CURLOPT_PROXY, "");
            poner(CURLOPT_NOPROXY, "*");
            break;
    }
    credenciales_ << credencialesDe(proxy_);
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
    // libcurl's own line (the host and port, the TLS library's reason) helps whoever
    // reads the log; it may quote the proxy or the address whole, credentials included.
    const QString detalle = detalleSinSecretos();
    auto conDetalle = [&detalle](FalloHttp f) {
        if (!detalle.isEmpty()) { f.causa += QStringLiteral(" (%1)").arg(detalle); }
        return f;
    };
    // A proxy that answered the tunnel request with anything but 2xx.
    if (estadoProxy == 407) {
        const bool conCredenciales = !credencialesDe(proxy_).isEmpty();
        return {T::Proxy, conCredenciales ? QStringLiteral("el proxy no aceptó el usuario y la clave (estado 407)")
                                          : QStringLiteral("el proxy pide autenticación (estado 407)")};
    }
    if (proxyRechazoElTunel(estadoProxy)) {
        return {T::Proxy, QStringLiteral("el proxy rechazó la conexión con el servidor (estado %1)").arg(estadoProxy)};
    }
    if (codigo == CURLE_FILESIZE_EXCEEDED || (codigo == CURLE_WRITE_ERROR && excedido_)) {
        return {T::Respuesta, tamanoExcedido(limite_)};
    }
    if (detalle.contains(QStringLiteral("Unsupported proxy"))) {
        return conDetalle({T::Proxy, QStringLiteral("la dirección del proxy no es válida")});
    }
    if (tunelSinAbrir(codigo, estadoProxy)) {
        return conDetalle(
            {T::Proxy, QStringLiteral("el proxy cortó la conexión sin abrir el túnel hacia el servidor")});
    }
    return conDetalle(clasificarFalloCurl(codigo, detalle, conexionRechazada(), archivoCA_, origenArchivoCA_));
}

FalloHttp clasificarFalloCurl(CURLcode codigo, const QString& detalle, bool conexionRechazada, const QString& archivoCA,
                              const QString& origenArchivoCA)
{
    using T = TipoFalloHttp;
    switch (codigo) {
        case CURLE_UNSUPPORTED_PROTOCOL:
            // libcurl refuses an answer without a status line with this same code.
            if (detalle.contains(QStringLiteral("HTTP/0.9"))) {
                return {T::Respuesta, QStringLiteral("el servidor respondió sin encabezados HTTP (HTTP/0.9)")};
            }
            return {T::Peticion, QStringLiteral("protocolo no admitido (solo https)")};
        case CURLE_URL_MALFORMAT:
            return {T::Peticion, QStringLiteral("dirección mal formada")};
        case CURLE_COULDNT_RESOLVE_HOST:
            return {T::Red, QStringLiteral("no se pudo resolver el nombre del servidor")};
        case CURLE_COULDNT_RESOLVE_PROXY:
            return {T::Proxy, QStringLiteral("no se pudo resolver el nombre del proxy")};
        case CURLE_PROXY:
            return {T::Proxy, QStringLiteral("el proxy rechazó la conexión")};
        case CURLE_COULDNT_CONNECT:
            return conexionRechazada
                       ? FalloHttp{T::Rechazada, QStringLiteral("conexión rechazada: nada atiende en ese puerto")}
                       : FalloHttp{T::Red, QStringLiteral("no se pudo conectar")};
        case CURLE_OPERATION_TIMEDOUT:
            return {T::TiempoAgotado, QStringLiteral("tiempo de espera agotado")};
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ISSUER_ERROR:
            // The chain is trusted, but the certificate is another server's.
            if (detalle.contains(QStringLiteral("target host name"))) {
                return {T::NombreCertificado,
                        QStringLiteral("el certificado del servidor no lleva el nombre del servidor pedido")};
            }
            return {T::Certificado, QStringLiteral("certificado no confiable")};
        case CURLE_SSL_CACERT_BADFILE:
            if (archivoCA.isEmpty()) {
                return {T::Certificado, QStringLiteral("no se pudieron leer los certificados de confianza")};
            }
            return {T::Certificado, QStringLiteral("no se pudo leer el archivo de certificados \"%1\" (%2): vacío o "
                                                   "sin certificados PEM")
                                        .arg(archivoCA, origenArchivoCA)};
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_RECV_ERROR:
            // TLS 1.3 servers that ask for a client certificate say so in an alert.
            if (detalle.contains(QStringLiteral("certificate required"), Qt::CaseInsensitive)) {
                return {T::Respuesta,
                        QStringLiteral("el servidor exige un certificado de cliente, que este programa no envía")};
            }
            if (codigo == CURLE_RECV_ERROR) { return {T::Red, QStringLiteral("error al recibir la respuesta")}; }
            return {T::Red, QStringLiteral("falló la conexión segura (TLS)")};
        case CURLE_GOT_NOTHING:
            return {T::Red, QStringLiteral("el servidor cerró la conexión sin responder")};
        case CURLE_SEND_ERROR:
            return {T::Red, QStringLiteral("error al enviar la petición")};
        case CURLE_PARTIAL_FILE:
            return {T::Respuesta, QStringLiteral("respuesta incompleta")};
        case CURLE_OUT_OF_MEMORY:
            // libcurl 7.x answers a header line over its 100 KB limit this way.
            return {T::Respuesta, QStringLiteral("la respuesta no se pudo leer: un encabezado pasa de los 100 KB que "
                                                 "admite libcurl (o faltó memoria)")};
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM:
        case CURLE_BAD_CONTENT_ENCODING:
            return {T::Respuesta, QStringLiteral("respuesta HTTP mal formada")};
        default:
            return {T::Red, QStringLiteral("error de red: %1").arg(QString::fromUtf8(curl_easy_strerror(codigo)))};
    }
}

QString PeticionCurl::detalleSinSecretos() const
{
    return secretosOcultos(direccionesSinCredenciales(QString::fromUtf8(detalle_).trimmed()), credenciales_);
}

// The connection to the proxy was made but it closed or failed before answering
// the tunnel request: the proxy's fault, not the service's. The last connection
// being the proxy's port and no TLS handshake done tell it apart from a host
// reached directly (no_proxy).
bool PeticionCurl::tunelSinAbrir(CURLcode codigo, int estadoProxy) const
{
    if (proxy_.isEmpty() || estadoProxy != 0) { return false; }
    if (codigo != CURLE_RECV_ERROR && codigo != CURLE_GOT_NOTHING && codigo != CURLE_SEND_ERROR) { return false; }
    if (detalleSinSecretos().contains(QStringLiteral("Proxy CONNECT"))) { return true; }
    curl_off_t saludoTls = 0;
    long puerto = 0;
    if (curl_easy_getinfo(easy_, CURLINFO_APPCONNECT_TIME_T, &saludoTls) != CURLE_OK || saludoTls != 0) {
        return false;
    }
    if (curl_easy_getinfo(easy_, CURLINFO_PRIMARY_PORT, &puerto) != CURLE_OK) { return false; }
    const QString conEsquema = proxy_.contains(QStringLiteral("://")) ? proxy_ : QStringLiteral("http://") + proxy_;
    return QUrl(proxySinCredenciales(conEsquema)).port(1080) == puerto;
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
