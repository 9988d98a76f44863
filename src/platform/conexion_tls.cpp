#include "platform/conexion_tls.h"

#include <QFile>

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <csignal>
#include <sys/socket.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

using Reloj = std::chrono::steady_clock;

FalloHttp agotado(const char* fase)
{
    return {TipoFalloHttp::TiempoAgotado, QStringLiteral("tiempo de espera agotado (%1)").arg(QString::fromUtf8(fase))};
}

FalloHttp deRed(const QString& causa) { return {TipoFalloHttp::Red, causa}; }

QString textoErrno(int numero) { return QString::fromLocal8Bit(std::strerror(numero)); }

// The first OpenSSL message of this thread's queue, for the log.
QString detalleOpenSsl()
{
    const unsigned long codigo = ERR_peek_last_error();
    if (codigo == 0) { return QString(); }
    char texto[256] = {};
    ERR_error_string_n(codigo, texto, sizeof texto);
    return QString::fromUtf8(texto);
}

// Waits until the socket is ready for `eventos`; false when the deadline passes.
// An error or a hang-up also counts as ready: the next call reports it.
bool esperar(int socket, short eventos, Plazo plazo)
{
    for (;;) {
        const auto restante = plazo - Reloj::now();
        if (restante <= Reloj::duration::zero()) { return false; }
        const long long ms = std::chrono::ceil<std::chrono::milliseconds>(restante).count();
        pollfd p{socket, eventos, 0};
        const int r = poll(&p, 1, static_cast<int>(std::min<long long>(ms, INT_MAX)));
        if (r > 0) { return true; }
        if (r < 0 && errno != EINTR) { return true; }
    }
}

bool esDireccionIp(const std::string& servidor)
{
    unsigned char bytes[sizeof(in6_addr)];
    return inet_pton(AF_INET, servidor.c_str(), bytes) == 1 || inet_pton(AF_INET6, servidor.c_str(), bytes) == 1;
}

// getaddrinfo cannot be given a time-out, so it runs on its own thread and the
// caller stops waiting at the deadline; a late answer is then freed by the thread.
struct Resolucion {
    std::mutex mutex;
    std::condition_variable listo;
    bool terminada = false;
    bool abandonada = false;
    int codigo = 0;
    addrinfo* direcciones = nullptr;
};

struct BorrarDirecciones {
    void operator()(addrinfo* a) const { freeaddrinfo(a); }
};
using Direcciones = std::unique_ptr<addrinfo, BorrarDirecciones>;

Direcciones resolver(const std::string& servidor, int puerto, Plazo plazo, FalloHttp& fallo)
{
    addrinfo pistas{};
    pistas.ai_family = AF_UNSPEC;
    pistas.ai_socktype = SOCK_STREAM;
    pistas.ai_flags = AI_ADDRCONFIG;
    const std::string servicio = std::to_string(puerto);
    if (esDireccionIp(servidor)) {
        // A literal address needs no look-up and cannot block.
        pistas.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
        addrinfo* lista = nullptr;
        const int codigo = getaddrinfo(servidor.c_str(), servicio.c_str(), &pistas, &lista);
        if (codigo != 0) {
            fallo = {TipoFalloHttp::Peticion,
                     QStringLiteral("dirección mal formada (%1)").arg(QString::fromLocal8Bit(gai_strerror(codigo)))};
            return {};
        }
        return Direcciones(lista);
    }

    auto r = std::make_shared<Resolucion>();
    auto buscar = [r, servidor, servicio, pistas] {
        addrinfo* lista = nullptr;
        const int codigo = getaddrinfo(servidor.c_str(), servicio.c_str(), &pistas, &lista);
        std::lock_guard<std::mutex> cierre(r->mutex);
        if (r->abandonada) {
            if (lista) { freeaddrinfo(lista); }
            return;
        }
        r->codigo = codigo;
        r->direcciones = lista;
        r->terminada = true;
        r->listo.notify_one();
    };
    try {
        std::thread(buscar).detach();
    } catch (const std::system_error&) {
        buscar();  // no thread to spare: the look-up blocks, without its time-out
    }

    std::unique_lock<std::mutex> cierre(r->mutex);
    if (!r->listo.wait_until(cierre, plazo, [&] { return r->terminada; })) {
        r->abandonada = true;
        fallo = agotado("al resolver el nombre del servidor");
        return {};
    }
    if (r->codigo != 0) {
        const QString motivo = r->codigo == EAI_SYSTEM ? textoErrno(errno) : QString::fromLocal8Bit(gai_strerror(r->codigo));
        fallo = deRed(QStringLiteral("no se pudo resolver el nombre del servidor (%1: %2)").arg(QString::fromStdString(servidor), motivo));
        return {};
    }
    return Direcciones(r->direcciones);
}

QString textoDireccion(const addrinfo* a)
{
    char texto[INET6_ADDRSTRLEN] = {};
    int puerto = 0;
    if (a->ai_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
        inet_ntop(AF_INET, &v4->sin_addr, texto, sizeof texto);
        puerto = ntohs(v4->sin_port);
        return QStringLiteral("%1:%2").arg(QString::fromLatin1(texto)).arg(puerto);
    }
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(a->ai_addr);
    inet_ntop(AF_INET6, &v6->sin6_addr, texto, sizeof texto);
    puerto = ntohs(v6->sin6_port);
    return QStringLiteral("[%1]:%2").arg(QString::fromLatin1(texto)).arg(puerto);
}

// Connects to one address without blocking past `plazo`. Returns the socket, or -1
// with `causa` set.
int conectarA(const addrinfo* a, Plazo plazo, QString& causa, bool& vencido)
{
    const int s = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (s < 0) {
        causa = textoErrno(errno);
        return -1;
    }
    int error = 0;
    if (connect(s, a->ai_addr, a->ai_addrlen) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            if (!esperar(s, POLLOUT, plazo)) {
                vencido = true;
                close(s);
                return -1;
            }
            socklen_t largo = sizeof error;
            if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &largo) != 0) { error = errno; }
        }
    }
    if (error != 0) {
        causa = QStringLiteral("%1: %2").arg(textoDireccion(a), textoErrno(error));
        close(s);
        return -1;
    }
    // The request leaves in one write; it must not wait for an acknowledgement.
    const int si = 1;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
    return s;
}

struct ResultadoTls {
    int valor = 0;        // what the OpenSSL call returned
    int error = SSL_ERROR_NONE;
    int numeroErrno = 0;  // errno, for SSL_ERROR_SYSCALL
    bool vencido = false;
};

// Repeats one OpenSSL call on the non-blocking socket, waiting for it as it asks.
template <class Operacion>
ResultadoTls conPlazo(ssl_st* ssl, int socket, Plazo plazo, Operacion operacion)
{
    for (;;) {
        ERR_clear_error();
        errno = 0;
        ResultadoTls r;
        r.valor = operacion();
        if (r.valor > 0) { return r; }
        r.error = SSL_get_error(ssl, r.valor);
        r.numeroErrno = errno;
        short eventos = 0;
        if (r.error == SSL_ERROR_WANT_READ) { eventos = POLLIN; }
        if (r.error == SSL_ERROR_WANT_WRITE) { eventos = POLLOUT; }
        if (eventos == 0) { return r; }
        if (!esperar(socket, eventos, plazo)) {
            r.vencido = true;
            return r;
        }
    }
}

}  // namespace

void BorrarContextoTls::operator()(ssl_ctx_st* contexto) const { SSL_CTX_free(contexto); }

ContextoTls CrearContextoTls(const QString& archivoCA, FalloHttp& fallo)
{
    ERR_clear_error();
    ContextoTls contexto(SSL_CTX_new(TLS_client_method()));
    if (!contexto) {
        fallo = deRed(QStringLiteral("no se pudo iniciar la conexión segura (TLS) (%1)").arg(detalleOpenSsl()));
        return {};
    }
    SSL_CTX* c = contexto.get();
    SSL_CTX_set_min_proto_version(c, TLS1_2_VERSION);
    SSL_CTX_set_verify(c, SSL_VERIFY_PEER, nullptr);
    // A body without a declared length ends when the connection does; many
    // servers close without the TLS closing message, and the JSON reader
    // refuses a body cut short.
    SSL_CTX_set_options(c, SSL_OP_IGNORE_UNEXPECTED_EOF);
    if (archivoCA.isEmpty()) {
        if (SSL_CTX_set_default_verify_paths(c) != 1) {
            fallo = {TipoFalloHttp::Certificado,
                     QStringLiteral("no se pudo leer el almacén de certificados del sistema (%1)").arg(detalleOpenSsl())};
            return {};
        }
    } else if (SSL_CTX_load_verify_locations(c, QFile::encodeName(archivoCA).constData(), nullptr) != 1) {
        fallo = {TipoFalloHttp::Certificado, QStringLiteral("no se pudo leer el archivo de certificados \"%1\"").arg(archivoCA)};
        return {};
    }
    return contexto;
}

ConexionTls::~ConexionTls()
{
    if (ssl_) {
        // A courtesy close that never waits: the answer is already read.
        SSL_shutdown(ssl_);
        SSL_free(ssl_);
    }
    if (socket_ >= 0) { close(socket_); }
}

FalloHttp ConexionTls::abrir(ssl_ctx_st* contexto, const std::string& servidor, int puerto, Plazo plazo)
{
    // OpenSSL writes to the socket with write(): to a server that has already
    // reset the connection that would raise SIGPIPE and end the process without a
    // word. Ignored, the write fails with EPIPE and the request reports it.
    static const bool sinSigpipe = std::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
    (void)sinSigpipe;
    FalloHttp fallo;
    const Direcciones direcciones = resolver(servidor, puerto, plazo, fallo);
    if (!direcciones) { return fallo; }

    // Each address but the last gets half the time left, so that one that never
    // answers cannot use up the time of the others.
    QString ultimaCausa;
    bool vencido = false;
    for (const addrinfo* a = direcciones.get(); a && socket_ < 0; a = a->ai_next) {
        const Plazo propio = a->ai_next ? Reloj::now() + (plazo - Reloj::now()) / 2 : plazo;
        socket_ = conectarA(a, propio, ultimaCausa, vencido);
        if (Reloj::now() >= plazo) { break; }
    }
    if (socket_ < 0) {
        if (vencido && ultimaCausa.isEmpty()) { return agotado("al conectar"); }
        return deRed(QStringLiteral("no se pudo conectar (%1)").arg(ultimaCausa));
    }

    ERR_clear_error();
    ssl_ = SSL_new(contexto);
    if (!ssl_ || SSL_set_fd(ssl_, socket_) != 1) {
        return deRed(QStringLiteral("no se pudo iniciar la conexión segura (TLS) (%1)").arg(detalleOpenSsl()));
    }
    // The certificate must name what was asked for: an IP address or a host name
    // (the name is also sent, so a server with several names picks its certificate).
    bool nombrado = false;
    if (esDireccionIp(servidor)) {
        nombrado = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl_), servidor.c_str()) == 1;
    } else {
        SSL_set_hostflags(ssl_, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        nombrado = SSL_set1_host(ssl_, servidor.c_str()) == 1 && SSL_set_tlsext_host_name(ssl_, servidor.c_str()) == 1;
    }
    if (!nombrado) { return deRed(QStringLiteral("no se pudo iniciar la conexión segura (TLS) (%1)").arg(detalleOpenSsl())); }

    const ResultadoTls r = conPlazo(ssl_, socket_, plazo, [this] { return SSL_connect(ssl_); });
    if (r.vencido) { return agotado("en el saludo TLS"); }
    if (r.valor == 1) { return {}; }
    const long verificacion = SSL_get_verify_result(ssl_);
    if (verificacion != X509_V_OK) {
        return {TipoFalloHttp::Certificado, QStringLiteral("certificado no confiable (%1)")
                                                .arg(QString::fromUtf8(X509_verify_cert_error_string(verificacion)))};
    }
    QString detalle = detalleOpenSsl();
    if (detalle.isEmpty()) {
        detalle = r.numeroErrno != 0 ? textoErrno(r.numeroErrno) : QStringLiteral("el servidor cerró la conexión");
    }
    return deRed(QStringLiteral("falló la conexión segura (TLS) (%1)").arg(detalle));
}

FalloHttp ConexionTls::enviar(const QByteArray& datos, Plazo plazo)
{
    qsizetype enviados = 0;
    while (enviados < datos.size()) {
        const int parte = static_cast<int>(std::min<qsizetype>(datos.size() - enviados, INT_MAX));
        const ResultadoTls r =
            conPlazo(ssl_, socket_, plazo, [&] { return SSL_write(ssl_, datos.constData() + enviados, parte); });
        if (r.vencido) { return agotado("al enviar la petición"); }
        if (r.valor <= 0) {
            QString detalle = detalleOpenSsl();
            if (detalle.isEmpty()) { detalle = textoErrno(r.numeroErrno != 0 ? r.numeroErrno : EPIPE); }
            return deRed(QStringLiteral("error al enviar la petición (%1)").arg(detalle));
        }
        enviados += r.valor;
    }
    return {};
}

qsizetype ConexionTls::recibir(char* destino, qsizetype capacidad, Plazo plazo, FalloHttp& fallo)
{
    const int maximo = static_cast<int>(std::min<qsizetype>(capacidad, INT_MAX));
    const ResultadoTls r = conPlazo(ssl_, socket_, plazo, [&] { return SSL_read(ssl_, destino, maximo); });
    if (r.vencido) {
        fallo = agotado("esperando la respuesta");
        return -1;
    }
    if (r.valor > 0) { return r.valor; }
    if (r.error == SSL_ERROR_ZERO_RETURN) { return 0; }
    QString detalle = detalleOpenSsl();
    if (detalle.isEmpty()) { detalle = r.numeroErrno != 0 ? textoErrno(r.numeroErrno) : QStringLiteral("conexión cortada"); }
    fallo = deRed(QStringLiteral("error al recibir la respuesta (%1)").arg(detalle));
    return -1;
}
