// The HTTPS client against a real local HTTPS server with its own certificate.
#include "http/http_cliente.h"
#include "http/peticion_curl.h"
#include "http/proxy_nombrado.h"
#include "support/proxy_prueba.h"
#include "support/servidor_https.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <unistd.h>

namespace {

RutaPrueba colgada()
{
    RutaPrueba r;
    r.colgada = true;
    return r;
}

RutaPrueba sinLongitud(const QString& cuerpo)
{
    RutaPrueba r{200, cuerpo};
    r.sinLongitud = true;
    return r;
}

OpcionesHttp confiarEn(const ServidorHttps& servidor, int segundos = 5)
{
    OpcionesHttp o;
    o.archivoCA = servidor.archivoCA();
    o.tiempoEsperaSegundos = segundos;
    return o;
}

TEST(HttpCliente, DevuelveElEstadoYElCuerpoEnUtf8)
{
    ServidorHttps servidor(
        {{"/v1/dolares/oficial", {200, QStringLiteral("{\"moneda\": \"Dólar\", \"venta\": 1060.5}")}}});
    const RespuestaHttp r = Obtener(servidor.urlBase() + "/v1/dolares/oficial", confiarEn(servidor));
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.estadoHttp, 200);
    EXPECT_EQ(r.cuerpo, QStringLiteral("{\"moneda\": \"Dólar\", \"venta\": 1060.5}"));
    EXPECT_TRUE(r.error.isEmpty());
}

TEST(HttpCliente, VariasALaVezDevuelvenCadaRespuestaEnElOrdenPedido)
{
    // The first address answers last and the second fails: each result still
    // lands in its own slot.
    ServidorHttps servidor({{"/uno", {200, "1", 300}}, {"/dos", {500, "fallo"}}, {"/tres", {200, "3", 100}}});
    const QString base = servidor.urlBase();
    const auto r = obtenerVarios({base + "/uno", base + "/dos", base + "/tres"}, confiarEn(servidor));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_TRUE(r[0].ok);
    EXPECT_EQ(r[0].cuerpo, "1");
    EXPECT_FALSE(r[1].ok);
    EXPECT_EQ(r[1].estadoHttp, 500);
    EXPECT_TRUE(r[2].ok);
    EXPECT_EQ(r[2].cuerpo, "3");

    const EstadisticasServidor e = servidor.estadisticas();
    EXPECT_EQ(e.peticiones, 3);
    EXPECT_LE(e.conexiones, 3);
}

TEST(HttpCliente, LaVersionIngenuaAbreUnaConexionPorPeticionSinReanudarSesion)
{
    ServidorHttps servidor({{"/a", {200, "a"}}, {"/b", {200, "b"}}});
    const QString base = servidor.urlBase();
    const auto r = obtenerSecuencialSinReuso({base + "/a", base + "/b", base + "/a"}, confiarEn(servidor));
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].cuerpo, "a");
    EXPECT_EQ(r[1].cuerpo, "b");
    EXPECT_EQ(r[2].cuerpo, "a");
    const EstadisticasServidor e = servidor.estadisticas();
    EXPECT_EQ(e.conexiones, 3);
    EXPECT_EQ(e.reanudadas, 0);
}

TEST(HttpCliente, SoloUnEstado2xxEsExito)
{
    const int estados[] = {200, 204, 301, 404, 500, 503};
    std::map<QString, RutaPrueba> rutas;
    for (int estado : estados)
        rutas[QStringLiteral("/%1").arg(estado)] = {estado, estado == 204 ? "" : "{\"venta\": 1}"};
    ServidorHttps servidor(rutas);
    for (int estado : estados) {
        SCOPED_TRACE(estado);
        const RespuestaHttp r =
            Obtener(QStringLiteral("%1/%2").arg(servidor.urlBase()).arg(estado), confiarEn(servidor));
        const bool exito = estado / 100 == 2;
        EXPECT_EQ(r.ok, exito);
        EXPECT_EQ(r.estadoHttp, estado);
        EXPECT_EQ(r.error, exito ? QString() : QStringLiteral("estado HTTP %1").arg(estado));
        EXPECT_EQ(r.tipoFallo, exito ? TipoFalloHttp::Ninguno : TipoFalloHttp::EstadoHttp);
        EXPECT_EQ(r.cuerpo, estado == 204 ? "" : "{\"venta\": 1}") << "the body is kept, also for a failure";
    }
}

TEST(HttpCliente, UnaRedireccionNoSeSigue)
{
    // Even towards an address of the same server, the answer is the 3xx itself.
    ServidorHttps servidor({{"/vieja", {302, ""}}, {"/nueva", {200, "destino"}}});
    const RespuestaHttp r = Obtener(servidor.urlBase() + "/vieja", confiarEn(servidor));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.estadoHttp, 302);
    EXPECT_EQ(servidor.estadisticas().peticiones, 1);
}

TEST(HttpCliente, UnServidorQueNoRespondeAgotaElTiempoDeEspera)
{
    ServidorHttps servidor({{"/colgada", colgada()}, {"/bien", {200, "ok"}}});
    const QString base = servidor.urlBase();
    const auto r = obtenerVarios({base + "/colgada", base + "/bien"}, confiarEn(servidor, 1));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_FALSE(r[0].ok);
    EXPECT_EQ(r[0].estadoHttp, 0);
    EXPECT_TRUE(r[0].error.startsWith("tiempo de espera agotado")) << r[0].error.toStdString();
    EXPECT_EQ(r[0].tipoFallo, TipoFalloHttp::TiempoAgotado);
    EXPECT_TRUE(r[1].ok) << "the hanging request must not hold up the other one";
}

TEST(HttpCliente, UnCertificadoNoConfiableSeRechaza)
{
    ServidorHttps servidor({{"/x", {200, "secreto"}}});
    struct Caso {
        const char* nombre;
        QString archivoCA;
        const char* causa;
    };
    const Caso casos[] = {
        {"otro certificado", servidor.archivoCAAjeno(), "certificado no confiable"},
        {"almacen del sistema", QString(), "certificado no confiable"},
        {"archivo inexistente", servidor.archivoCA() + ".falta", "no se pudo leer el archivo de certificados"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        OpcionesHttp o;
        o.archivoCA = c.archivoCA;
        o.tiempoEsperaSegundos = 5;
        for (const RespuestaHttp& r : {Obtener(servidor.urlBase() + "/x", o),
                                       obtenerSecuencialSinReuso({servidor.urlBase() + "/x"}, o).front()}) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.cuerpo.isEmpty());
            EXPECT_TRUE(r.error.startsWith(c.causa)) << r.error.toStdString();
            EXPECT_EQ(r.tipoFallo, TipoFalloHttp::Certificado);
        }
    }
    EXPECT_EQ(servidor.estadisticas().peticiones, 0);
}

// This machine's own name when it resolves to 127.0.0.1 (where the test server
// listens), for a name the test certificate does not carry; empty otherwise.
QString nombreLocalNoCertificado()
{
    char nombre[256] = {};
    if (gethostname(nombre, sizeof nombre - 1) != 0 || QByteArray(nombre) == "localhost") return {};
    addrinfo pistas{};
    pistas.ai_family = AF_INET;
    addrinfo* lista = nullptr;
    if (getaddrinfo(nombre, nullptr, &pistas, &lista) != 0) return {};
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(lista->ai_addr);
    const bool local = v4->sin_addr.s_addr == htonl(INADDR_LOOPBACK);
    freeaddrinfo(lista);
    return local ? QString::fromLatin1(nombre) : QString();
}

TEST(HttpCliente, ElCertificadoDebeNombrarAlServidorPedido)
{
    ServidorHttps servidor({{"/x", {200, "x"}}});
    // By name: resolved, the name sent and checked against the certificate.
    const RespuestaHttp porNombre =
        Obtener(QStringLiteral("https://localhost:%1/x").arg(servidor.puerto()), confiarEn(servidor));
    EXPECT_TRUE(porNombre.ok) << porNombre.error.toStdString();
    EXPECT_EQ(porNombre.cuerpo, "x");

    const QString otroNombre = nombreLocalNoCertificado();
    if (otroNombre.isEmpty()) GTEST_SKIP() << "this machine's name does not resolve to 127.0.0.1";
    const RespuestaHttp ajeno =
        Obtener(QStringLiteral("https://%1:%2/x").arg(otroNombre).arg(servidor.puerto()), confiarEn(servidor));
    EXPECT_FALSE(ajeno.ok);
    EXPECT_EQ(ajeno.tipoFallo, TipoFalloHttp::NombreCertificado);
    EXPECT_TRUE(ajeno.error.startsWith("el certificado del servidor no lleva el nombre del servidor pedido"))
        << ajeno.error.toStdString();
    EXPECT_EQ(servidor.estadisticas().peticiones, 1) << "only the request by a certified name reached the server";
}

TEST(HttpCliente, UnNombreQueNoExisteNoSeResuelve)
{
    OpcionesHttp o;
    o.tiempoEsperaSegundos = 5;
    const RespuestaHttp r = Obtener(QStringLiteral("https://nombre-inexistente.invalid/x"), o);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.estadoHttp, 0);
    EXPECT_TRUE(r.error.startsWith("no se pudo resolver el nombre del servidor")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains("nombre-inexistente.invalid")) << r.error.toStdString();
    EXPECT_EQ(r.tipoFallo, TipoFalloHttp::Red);
}

TEST(HttpCliente, UnServidorQueCortaTrasElSaludoEsUnFalloNoElFinDelProceso)
{
    // Writing to a connection the server has already reset raises SIGPIPE, which
    // would end this process without a word; it must be a failure of the request.
    ServidorHttps servidor({{"/x", {200, "x"}}}, 0, true);
    for (int i = 0; i < 3; ++i) {
        const auto r = obtenerVarios({servidor.urlBase() + "/x", servidor.urlBase() + "/x"}, confiarEn(servidor));
        for (const RespuestaHttp& x : r) {
            EXPECT_FALSE(x.ok);
            EXPECT_EQ(x.estadoHttp, 0);
            EXPECT_FALSE(x.error.isEmpty());
        }
    }
}

TEST(HttpCliente, UnPuertoCerradoNoConecta)
{
    PuertoCerrado cerrado;
    OpcionesHttp o;
    o.tiempoEsperaSegundos = 1;
    const RespuestaHttp r = Obtener(QStringLiteral("https://127.0.0.1:%1/x").arg(cerrado.puerto()), o);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.estadoHttp, 0);
    EXPECT_TRUE(r.error.startsWith("conexión rechazada: nada atiende en ese puerto")) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QStringLiteral("port %1").arg(cerrado.puerto()))) << r.error.toStdString();
    EXPECT_EQ(r.tipoFallo, TipoFalloHttp::Rechazada);
}

TEST(HttpCliente, SoloSeAdmiteHttps)
{
    ServidorHttps servidor({{"/x", {200, "x"}}});
    const QString sinCifrar = QStringLiteral("http://127.0.0.1:%1/x").arg(servidor.puerto());
    for (const QString& url : {sinCifrar, QStringLiteral("ftp://127.0.0.1:%1/x").arg(servidor.puerto()),
                               QStringLiteral("file:///etc/hostname")}) {
        SCOPED_TRACE(url.toStdString());
        const RespuestaHttp r = Obtener(url, confiarEn(servidor));
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.startsWith("protocolo no admitido")) << r.error.toStdString();
        EXPECT_EQ(r.tipoFallo, TipoFalloHttp::Peticion);
    }
    // Refused before any contact: the server saw neither a request nor a handshake.
    const EstadisticasServidor e = servidor.estadisticas();
    EXPECT_EQ(e.peticiones, 0);
    EXPECT_EQ(e.handshakesFallidos, 0);
}

TEST(HttpCliente, UnCuerpoMayorQueElLimiteSeRechaza)
{
    const int limite = 1024 * 1024;
    const QString justo(limite, QChar('a'));
    const QString excedido(limite + 1, QChar('a'));
    // With a declared length and without one (then only the count of bytes read can stop it).
    ServidorHttps servidor({{"/justo", {200, justo}},
                            {"/excedido", {200, excedido}},
                            {"/justo-sin-longitud", sinLongitud(justo)},
                            {"/excedido-sin-longitud", sinLongitud(excedido)}});
    const QString base = servidor.urlBase();
    OpcionesHttp o = confiarEn(servidor);
    ASSERT_EQ(o.limiteCuerpoBytes, limite);
    const auto r = obtenerVarios(
        {base + "/justo", base + "/excedido", base + "/justo-sin-longitud", base + "/excedido-sin-longitud"}, o);
    ASSERT_EQ(r.size(), 4u);
    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(r[i].ok) << r[i].error.toStdString();
        EXPECT_EQ(r[i].cuerpo.size(), limite);
    }
    for (int i : {1, 3}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(r[i].ok);
        EXPECT_TRUE(r[i].cuerpo.isEmpty());
        EXPECT_EQ(r[i].error, QStringLiteral("respuesta demasiado grande (más de 1048576 bytes)"));
        EXPECT_EQ(r[i].tipoFallo, TipoFalloHttp::Respuesta);
    }
}

TEST(HttpCliente, OpcionesOUrlInvalidasFallanSinPeticion)
{
    OpcionesHttp sinTiempo;
    sinTiempo.tiempoEsperaSegundos = 0;
    const auto r = obtenerVarios({"https://127.0.0.1:1/a", "https://127.0.0.1:1/b"}, sinTiempo);
    ASSERT_EQ(r.size(), 2u);
    for (const RespuestaHttp& x : r) EXPECT_EQ(x.error, QStringLiteral("tiempo de espera no válido: 0 segundos"));

    EXPECT_TRUE(obtenerVarios({}, OpcionesHttp{}).empty());
    const RespuestaHttp vacia = Obtener(QString(), OpcionesHttp{});
    EXPECT_FALSE(vacia.ok);
    EXPECT_FALSE(vacia.error.isEmpty());
}

TEST(HttpCliente, LasCredencialesDeLaDireccionVanComoAutenticacionBasica)
{
    RutaPrueba eco;
    eco.ecoCabecera = QStringLiteral("Authorization");
    ServidorHttps servidor({{"/eco", eco}});
    const QString conClave = QStringLiteral("https://ana:clave%20con%2Fbarra@127.0.0.1:%1/eco").arg(servidor.puerto());
    const RespuestaHttp r = Obtener(conClave, confiarEn(servidor));
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.cuerpo, "Basic " + QByteArray("ana:clave con/barra").toBase64());
    EXPECT_EQ(Obtener(servidor.urlBase() + "/eco", confiarEn(servidor)).cuerpo, QString())
        << "no credentials, no header";
}

TEST(ProxyHttp, ElProxySeNombraSinUsuarioNiClave)
{
    const std::pair<const char*, const char*> casos[] = {
        {"http://ana:secreto@proxy.empresa:3128", "http://proxy.empresa:3128"},
        {"ana:secreto@proxy:3128", "proxy:3128"},
        {"http://ana:con/barra@y@arroba@proxy:3128", "http://proxy:3128"},
        {"socks5h://proxy:1080", "socks5h://proxy:1080"},
        {" http://proxy:3128 ", "http://proxy:3128"},
    };
    for (const auto& [proxy, nombrado] : casos) EXPECT_EQ(proxySinCredenciales(proxy), nombrado) << proxy;

    // The first variable set decides; set empty, it means none (libcurl alone would go on).
    for (const char* v : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) qunsetenv(v);
    qputenv("HTTPS_PROXY", "http://ana:secreto@mayusculas:3128");
    qputenv("all_proxy", "http://todos:3128");
    const ProxyNombrado entorno = proxyDelEntorno();
    EXPECT_EQ(entorno.direccion, "http://mayusculas:3128");
    EXPECT_EQ(entorno.origen, "variable HTTPS_PROXY");
    qputenv("https_proxy", "");
    EXPECT_TRUE(proxyDelEntorno().direccion.isEmpty());
    qunsetenv("https_proxy");
    qunsetenv("HTTPS_PROXY");
    EXPECT_EQ(proxyDelEntorno().origen, "variable all_proxy");
    qunsetenv("all_proxy");
}

// Answers that are not HTTP/1.x as libcurl takes it: each failure names what the
// server sent, not a protocol or memory problem of this program.
TEST(HttpCliente, UnaRespuestaQueNoEsHttpDiceQueMando)
{
    RutaPrueba http09;
    http09.cruda = QStringLiteral("{\"venta\": 1060.5}");
    RutaPrueba cabeceraGrande;
    cabeceraGrande.cruda = QStringLiteral("HTTP/1.1 200 OK\r\nX-Relleno: ") + QString(110 * 1024, u'a') +
                           QStringLiteral("\r\nContent-Length: 2\r\n\r\n{}");
    ServidorHttps servidor({{"/http09", http09}, {"/cabecera", cabeceraGrande}});
    const struct {
        const char* ruta;
        const char* causa;
    } casos[] = {
        {"/http09", "el servidor respondió sin encabezados HTTP (HTTP/0.9)"},
        {"/cabecera", "un encabezado pasa de los 100 KB"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta);
        const RespuestaHttp r = Obtener(servidor.urlBase() + QString::fromLatin1(c.ruta), confiarEn(servidor));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.tipoFallo, TipoFalloHttp::Respuesta);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.causa))) << r.error.toStdString();
    }
}

// The words libcurl uses for causes that share a code decide the cause named.
TEST(HttpCliente, LasPalabrasDeLibcurlDecidenLaCausa)
{
    const struct {
        CURLcode codigo;
        const char* detalle;
        TipoFalloHttp tipo;
        const char* causa;
    } casos[] = {
        {CURLE_UNSUPPORTED_PROTOCOL, "Received HTTP/0.9 when not allowed", TipoFalloHttp::Respuesta, "HTTP/0.9"},
        {CURLE_UNSUPPORTED_PROTOCOL, "Protocol \"http\" not supported or disabled in libcurl", TipoFalloHttp::Peticion,
         "solo https"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL: no alternative certificate subject name matches target host name 'x'",
         TipoFalloHttp::NombreCertificado, "no lleva el nombre"},
        {CURLE_PEER_FAILED_VERIFICATION, "SSL certificate problem: self-signed certificate", TipoFalloHttp::Certificado,
         "certificado no confiable"},
        {CURLE_RECV_ERROR, "OpenSSL SSL_read: error:0A00045C:SSL routines::tlsv13 alert certificate required",
         TipoFalloHttp::Respuesta, "certificado de cliente"},
        {CURLE_SSL_CONNECT_ERROR, "error:0A00045C:SSL routines::tlsv13 alert certificate required",
         TipoFalloHttp::Respuesta, "certificado de cliente"},
        {CURLE_SSL_CONNECT_ERROR, "error:0A000410:SSL routines::sslv3 alert handshake failure", TipoFalloHttp::Red,
         "conexión segura"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.detalle);
        const FalloHttp f = clasificarFalloCurl(c.codigo, QString::fromUtf8(c.detalle), false, QString(), QString());
        EXPECT_EQ(f.tipo, c.tipo);
        EXPECT_TRUE(f.causa.contains(QString::fromUtf8(c.causa))) << f.causa.toStdString();
    }
}

// The environment's proxy as this program reads it: the first variable set
// decides (empty: go direct), a malformed one is a proxy failure that never shows
// its password, a proxy that drops the tunnel or refuses the credentials given is
// named as such.
class ProxyEntornoTest : public ::testing::Test {
protected:
    void SetUp() override { limpiar(); }
    void TearDown() override { limpiar(); }
    static void limpiar()
    {
        for (const char* v : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY", "no_proxy", "NO_PROXY"})
            qunsetenv(v);
    }
};

TEST_F(ProxyEntornoTest, UnaVariableVaciaEsIrDirecto)
{
    ServidorHttps servidor({{"/x", {200, "x"}}});
    PuertoCerrado cerrado;
    const QByteArray nadie = QStringLiteral("http://127.0.0.1:%1").arg(cerrado.puerto()).toLatin1();
    for (const char* vacia : {"https_proxy", "HTTPS_PROXY"}) {
        SCOPED_TRACE(vacia);
        limpiar();
        qputenv(vacia, "");
        qputenv("ALL_PROXY", nadie);
        if (QByteArray(vacia) == "HTTPS_PROXY") qputenv("all_proxy", nadie);
        const RespuestaHttp r = Obtener(servidor.urlBase() + "/x", confiarEn(servidor));
        EXPECT_TRUE(r.ok) << r.error.toStdString();
        EXPECT_TRUE(proxyDelEntorno().direccion.isEmpty());
    }
}

TEST_F(ProxyEntornoTest, UnProxyMalEscritoEsUnFalloDelProxySinSuClave)
{
    ServidorHttps servidor({{"/x", {200, "x"}}});
    const char* casos[] = {
        "http://ana:Secr3t@127.0.0.1:99999",   // a port out of range
        "http://ana:Se@cr3t@127.0.0.1:3128",   // a raw "@" in the password
        "gopher://ana:Secr3t@127.0.0.1:3128",  // a scheme libcurl does not know
        "http://ana:Secr3t@[::1:3128",         // an unclosed "["
    };
    for (const char* proxy : casos) {
        SCOPED_TRACE(proxy);
        qputenv("https_proxy", proxy);
        const RespuestaHttp r = Obtener(servidor.urlBase() + "/x", confiarEn(servidor));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.tipoFallo, TipoFalloHttp::Proxy) << r.error.toStdString();
        for (const char* secreto : {"Secr3t", "cr3t", "Se@"})
            EXPECT_FALSE(r.error.contains(QString::fromLatin1(secreto))) << r.error.toStdString();
    }
    EXPECT_EQ(servidor.estadisticas().peticiones, 0);
}

TEST_F(ProxyEntornoTest, UnProxyQueCortaElTunelOQueRechazaLaClaveSeNombra)
{
    ServidorHttps servidor({{"/x", {200, "x"}}});
    ProxyPrueba corta(QString(), QString(), true);
    ProxyPrueba conClave(QStringLiteral("ana"), QStringLiteral("s3cr3t0"));
    const struct {
        QString proxy;
        const char* causa;
    } casos[] = {
        {corta.direccion(), "el proxy cortó la conexión sin abrir el túnel"},
        {QStringLiteral("http://ana:otra0clave@127.0.0.1:%1").arg(conClave.puerto()),
         "el proxy no aceptó el usuario y la clave (estado 407)"},
        {conClave.direccion(), "el proxy pide autenticación (estado 407)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.causa);
        qputenv("https_proxy", c.proxy.toLatin1());
        const RespuestaHttp r = Obtener(servidor.urlBase() + "/x", confiarEn(servidor));
        EXPECT_EQ(r.tipoFallo, TipoFalloHttp::Proxy) << r.error.toStdString();
        EXPECT_TRUE(r.error.startsWith(QString::fromUtf8(c.causa))) << r.error.toStdString();
        EXPECT_FALSE(r.error.contains(QStringLiteral("otra0clave"))) << r.error.toStdString();
    }
    EXPECT_FALSE(corta.tuneles().isEmpty()) << "the request went to the proxy that drops it";
    EXPECT_EQ(servidor.estadisticas().peticiones, 0);
}

// SSL_CERT_FILE replaces the system's store: a file that holds no certificate is named.
TEST(HttpCliente, UnArchivoDeCertificadosVacioDeSslCertFileSeNombra)
{
    ServidorHttps servidor({{"/x", {200, "x"}}});
    qputenv("SSL_CERT_FILE", "/dev/null");
    OpcionesHttp o;
    o.tiempoEsperaSegundos = 5;
    const RespuestaHttp r = Obtener(servidor.urlBase() + "/x", o);
    qunsetenv("SSL_CERT_FILE");
    EXPECT_EQ(r.tipoFallo, TipoFalloHttp::Certificado);
    EXPECT_TRUE(r.error.contains(QStringLiteral("\"/dev/null\" (variable SSL_CERT_FILE)"))) << r.error.toStdString();
}

}  // namespace
