/*
 * Sets up the test HTTPS server. It makes throw-away certificates by running the openssl command,
 * writes the route table as JSON and starts servidor_https.py through iniciarGuionPython, which
 * reads the port from the first line the script prints. The constructor makes either one
 * self-signed certificate or a root, intermediate and leaf chain; in both cases the server gets
 * servidor.pem and servidor.key, and archivoCA and archivoHoja map back to the files that were
 * made. Statistics are fetched from the running server over HTTPS at /__stats. PuertoCerrado
 * reserves a loopback port by binding a socket that never listens. Every failure is thrown as
 * std::runtime_error through fallar.
 */
#include "support/servidor_https.h"

#include "http/http_cliente.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

[[noreturn]] void fallar(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

// Each route becomes an object keyed by its path. A hanging route sends the string "hang" in place
// of the numeric status. echo_header, raw and bodies are written only when set, so a missing key
// stands for the default.
void escribirRutas(const QString& archivo, const std::map<QString, RutaPrueba>& rutas)
{
    QJsonObject json;
    for (const auto& [ruta, r] : rutas) {
        QJsonObject o;
        if (r.colgada)
            o["status"] = QStringLiteral("hang");
        else
            o["status"] = r.estado;
        o["body"] = r.cuerpo;
        o["delay_ms"] = r.demoraMs;
        o["no_content_length"] = r.sinLongitud;
        if (!r.ecoCabecera.isEmpty()) o["echo_header"] = r.ecoCabecera;
        if (!r.cruda.isEmpty()) o["raw"] = r.cruda;
        if (!r.cuerposEnTurno.isEmpty()) o["bodies"] = QJsonArray::fromStringList(r.cuerposEnTurno);
        json[ruta] = o;
    }
    QFile f(archivo);
    // A failed open and a write that returns -1 both throw. The file is flushed and closed when f
    // goes out of scope at the end of this function, before the constructor starts the script that
    // reads it.
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(json).toJson()) < 0)
        fallar("no se pudo escribir " + archivo);
}

void openssl(const QStringList& argumentos)
{
    QProcess proceso;
    proceso.start(QStringLiteral("openssl"), argumentos);
    // A time-out after 30 s, a crash and a non-zero exit all throw. The message joins openssl's
    // standard error with QProcess's error string, which also covers openssl failing to start at
    // all.
    if (!proceso.waitForFinished(30000) || proceso.exitStatus() != QProcess::NormalExit || proceso.exitCode() != 0)
        fallar("openssl no pudo crear el certificado de prueba: " +
               QString::fromLocal8Bit(proceso.readAllStandardError()) + proceso.errorString());
}

// Every generator below makes a fresh P-256 EC key; -nodes leaves the key file unencrypted, so the
// server can load it without a passphrase.
const QStringList claveNueva = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

// A root, an intermediate signed by it and the server's certificate signed by the
// intermediate; servidor.pem holds the server's and the intermediate's, as a
// server sends them.
void crearCadenaPrueba(const QDir& carpeta)
{
    // The order is required: each firmarCertificadoPrueba call reads the signer's .pem and .key,
    // so the root must exist before the intermediate and the intermediate before the leaf.
    // pathlen:0 lets the intermediate sign only end-entity certificates.
    crearCAPrueba(carpeta.path(), "raiz", "/CN=Raiz de prueba");
    firmarCertificadoPrueba(carpeta.path(), "intermedia", "/CN=Intermedia de prueba", "raiz",
                            "basicConstraints=critical,CA:TRUE,pathlen:0\nkeyUsage=critical,keyCertSign,cRLSign\n");
    firmarCertificadoPrueba(
        carpeta.path(), "hoja", "/CN=localhost", "intermedia",
        "basicConstraints=CA:FALSE\nsubjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n");
    // servidor.pem holds the leaf first and the intermediate after it. hoja.key is copied to
    // servidor.key so the constructor passes the same file names in both certificate modes.
    QFile cadena(carpeta.filePath("servidor.pem"));
    QFile hoja(carpeta.filePath("hoja.pem")), intermedia(carpeta.filePath("intermedia.pem"));
    if (!cadena.open(QIODevice::WriteOnly) || !hoja.open(QIODevice::ReadOnly) ||
        !intermedia.open(QIODevice::ReadOnly) || cadena.write(hoja.readAll() + intermedia.readAll()) < 0 ||
        !QFile::copy(carpeta.filePath("hoja.key"), carpeta.filePath("servidor.key")))
        fallar("no se pudo armar la cadena de prueba");
}

}  // namespace

void crearCAPrueba(const QString& carpeta, const QString& nombre, const QString& sujeto)
{
    const QString base = QDir(carpeta).filePath(nombre);
    // With -x509, req writes a self-signed certificate directly instead of a request; the CA:TRUE
    // and keyCertSign extensions let it sign other certificates.
    openssl(QStringList{"req", "-x509"} + claveNueva +
            QStringList{"-keyout", base + ".key", "-out", base + ".pem", "-days", "3650", "-subj", sujeto, "-addext",
                        "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
}

void firmarCertificadoPrueba(const QString& carpeta, const QString& nombre, const QString& sujeto,
                             const QString& firmante, const QString& extensiones)
{
    const QDir dir(carpeta);
    const QString base = dir.filePath(nombre), ca = dir.filePath(firmante);
    // The extensions go into a file because x509 -req takes them only through -extfile. The file
    // is closed before openssl runs so that its contents are on disk.
    QFile ext(base + ".ext");
    if (!ext.open(QIODevice::WriteOnly) || ext.write(extensiones.toUtf8()) < 0)
        fallar("no se pudo escribir " + ext.fileName());
    ext.close();
    // Signing takes two steps: first a key and a signing request, then x509 signs that request
    // with the CA's key. -CAcreateserial creates the CA's serial file when it is missing.
    openssl(QStringList{"req"} + claveNueva +
            QStringList{"-keyout", base + ".key", "-out", base + ".csr", "-subj", sujeto});
    openssl({"x509", "-req", "-in", base + ".csr", "-CA", ca + ".pem", "-CAkey", ca + ".key", "-CAcreateserial",
             "-days", "3650", "-out", base + ".pem", "-extfile", base + ".ext"});
}

void crearCertificadoPrueba(const QString& carpeta, const QString& nombre)
{
    const QString base = QDir(carpeta).filePath(nombre);
    openssl(QStringList{"req", "-x509"} + claveNueva +
            QStringList{"-keyout", base + ".key", "-out", base + ".pem", "-days", "3650", "-subj", "/CN=localhost",
                        "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
}

void crearAutofirmadoPrueba(const QString& carpeta, const QString& nombre, const QString& sujeto)
{
    const QString base = QDir(carpeta).filePath(nombre);
    // Unlike crearCertificadoPrueba there is no subjectAltName, only the subject and the
    // serverAuth usage.
    openssl(QStringList{"req", "-x509"} + claveNueva +
            QStringList{"-keyout", base + ".key", "-out", base + ".pem", "-days", "3650", "-subj", sujeto, "-addext",
                        "extendedKeyUsage=serverAuth"});
}

ServidorHttps::ServidorHttps(std::map<QString, RutaPrueba> rutas, int demoraMs, bool cerrarTrasSaludo,
                             CertificadoServidor certificado)
    : certificado_(certificado)
{
    if (!carpeta_.isValid()) fallar("no se pudo crear la carpeta temporal");
    // Both branches leave servidor.pem and servidor.key in the folder, which the argument list
    // below relies on.
    if (certificado == CertificadoServidor::Cadena) {
        crearCadenaPrueba(QDir(carpeta_.path()));
    } else {
        crearCertificadoPrueba(carpeta_.path(), "servidor");
    }
    const QString archivoRutas = carpeta_.filePath("rutas.json");
    escribirRutas(archivoRutas, rutas);

    QStringList argumentos = {"--port",     "0",
                              "--cert",     carpeta_.filePath("servidor.pem"),
                              "--key",      carpeta_.filePath("servidor.key"),
                              "--delay-ms", QString::number(demoraMs),
                              "--routes",   archivoRutas};
    if (cerrarTrasSaludo) argumentos << QStringLiteral("--close-after-handshake");
    // The constructor returns only after the script has printed its port, that is, once the server
    // is listening.
    puerto_ = iniciarGuionPython(proceso_, QStringLiteral("servidor_https.py"), argumentos);
}

int iniciarGuionPython(QProcess& proceso, const QString& guion, const QStringList& argumentos)
{
    // Keeping the channels separate stops standard error from mixing into the output where the
    // port line is read, and keeps it readable for the error message.
    proceso.setProcessChannelMode(QProcess::SeparateChannels);
    proceso.start(QStringLiteral("python3"),
                  QStringList{QStringLiteral(COTIZACION_TEST_DATA "/support/") + guion} + argumentos);
    if (!proceso.waitForStarted(10000)) fallar("no se pudo iniciar python3: " + proceso.errorString());
    // The first line is the port, written once the socket listens.
    while (!proceso.canReadLine()) {
        // Each wait lasts at most 20 s, but the loop goes on as long as output keeps arriving
        // without a full line. On a time-out the process is killed and reaped before its standard
        // error goes into the exception.
        if (!proceso.waitForReadyRead(20000)) {
            proceso.kill();
            proceso.waitForFinished(3000);
            fallar(guion + " no arrancó: " + QString::fromLocal8Bit(proceso.readAllStandardError()));
        }
    }
    bool numero = false;
    // A line "43817\n" gives 43817. A non-numeric line, a zero or a negative number throws.
    const int puerto = QString::fromLatin1(proceso.readLine()).trimmed().toInt(&numero);
    if (!numero || puerto <= 0) fallar(guion + " no informó su puerto");
    return puerto;
}

ServidorHttps::~ServidorHttps()
{
    // The process is killed and reaped, waiting up to 5 s, before the members are destroyed,
    // including the temporary folder that holds its certificate and routes.
    proceso_.kill();
    proceso_.waitForFinished(5000);
}

QString ServidorHttps::urlBase() const { return QStringLiteral("https://127.0.0.1:%1").arg(puerto_); }

QString ServidorHttps::archivoCA() const
{
    // In Cadena mode a client must trust the root. In Propio mode servidor.pem is the only
    // certificate and is its own issuer.
    return carpeta_.filePath(certificado_ == CertificadoServidor::Cadena ? "raiz.pem" : "servidor.pem");
}

QString ServidorHttps::archivoIntermedio() const { return carpeta_.filePath("intermedia.pem"); }

QString ServidorHttps::archivoHoja() const
{
    return carpeta_.filePath(certificado_ == CertificadoServidor::Cadena ? "hoja.pem" : "servidor.pem");
}

QString ServidorHttps::archivoCAAjeno()
{
    const QString archivo = carpeta_.filePath("ajeno.pem");
    // The certificate is made on the first call only; later calls return the same file. Its key
    // differs from the server's, so it does not verify this server.
    if (!QFile::exists(archivo)) crearCertificadoPrueba(carpeta_.path(), "ajeno");
    return archivo;
}

EstadisticasServidor ServidorHttps::estadisticas() const
{
    // The query goes through the project's own client, trusts archivoCA, allows 5 s and bypasses
    // any proxy.
    OpcionesHttp opciones;
    opciones.archivoCA = archivoCA();
    opciones.tiempoEsperaSegundos = 5;
    opciones.modoProxy = ModoProxy::Directo;  // the counters are asked directly, whatever proxy a test sets
    const RespuestaHttp r = Obtener(urlBase() + "/__stats", opciones);
    if (!r.ok) fallar("no se pudieron leer las estadísticas del servidor: " + r.error);
    const QJsonObject o = QJsonDocument::fromJson(r.cuerpo.toUtf8()).object();
    // The JSON keys fill the struct's fields in declaration order; a missing key reads as 0.
    return {o["connections"].toInt(), o["resumed"].toInt(), o["requests"].toInt(), o["failed_handshakes"].toInt(),
            o["max_concurrent"].toInt()};
}

PuertoCerrado::PuertoCerrado()
{
    // The zeroed address leaves sin_port at 0, so bind takes a free port from the system and
    // getsockname reads the chosen one back. Since listen is never called, connections are
    // refused.
    descriptor_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof direccion;
    if (descriptor_ < 0 || ::bind(descriptor_, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) != 0 ||
        ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&direccion), &largo) != 0) {
        // The descriptor is closed only if the socket was created; then the error is thrown.
        if (descriptor_ >= 0) ::close(descriptor_);
        fallar("no se pudo reservar un puerto local");
    }
    // ntohs converts the port from network byte order.
    puerto_ = ntohs(direccion.sin_port);
}

PuertoCerrado::~PuertoCerrado() { ::close(descriptor_); }
