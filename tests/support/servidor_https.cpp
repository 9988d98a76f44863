#include "support/servidor_https.h"

#include "platform/http_cliente.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

[[noreturn]] void fallar(const QString& texto) {
    throw std::runtime_error(texto.toStdString());
}

void escribirRutas(const QString& archivo, const std::map<QString, RutaPrueba>& rutas) {
    QJsonObject json;
    for (const auto& [ruta, r] : rutas) {
        QJsonObject o;
        if (r.colgada) o["status"] = QStringLiteral("hang");
        else o["status"] = r.estado;
        o["body"] = r.cuerpo;
        o["delay_ms"] = r.demoraMs;
        o["no_content_length"] = r.sinLongitud;
        json[ruta] = o;
    }
    QFile f(archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(json).toJson()) < 0)
        fallar("no se pudo escribir " + archivo);
}

}  // namespace

void CrearCertificadoPrueba(const QString& carpeta, const QString& nombre) {
    const QString base = QDir(carpeta).filePath(nombre);
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                   "-keyout", base + ".key", "-out", base + ".pem", "-days", "3650", "-subj", "/CN=localhost",
                   "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        fallar("openssl no pudo crear el certificado de prueba: " + QString::fromLocal8Bit(openssl.readAllStandardError()) +
               openssl.errorString());
}

ServidorHttps::ServidorHttps(std::map<QString, RutaPrueba> rutas, int demoraMs, bool cerrarTrasSaludo) {
    if (!carpeta_.isValid()) fallar("no se pudo crear la carpeta temporal");
    CrearCertificadoPrueba(carpeta_.path(), "servidor");
    const QString archivoRutas = carpeta_.filePath("rutas.json");
    escribirRutas(archivoRutas, rutas);

    proceso_.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList argumentos = {QStringLiteral(COTIZACION_TEST_DATA "/support/servidor_https.py"), "--port", "0", "--cert",
                              carpeta_.filePath("servidor.pem"), "--key", carpeta_.filePath("servidor.key"), "--delay-ms",
                              QString::number(demoraMs), "--routes", archivoRutas};
    if (cerrarTrasSaludo) argumentos << QStringLiteral("--close-after-handshake");
    proceso_.start(QStringLiteral("python3"), argumentos);
    if (!proceso_.waitForStarted(10000)) fallar("no se pudo iniciar python3: " + proceso_.errorString());
    // The first line is the port, written once the socket listens.
    while (!proceso_.canReadLine()) {
        if (!proceso_.waitForReadyRead(10000)) {
            proceso_.kill();
            proceso_.waitForFinished(3000);
            fallar("el servidor de prueba no arrancó: " + QString::fromLocal8Bit(proceso_.readAllStandardError()));
        }
    }
    bool numero = false;
    puerto_ = QString::fromLatin1(proceso_.readLine()).trimmed().toInt(&numero);
    if (!numero || puerto_ <= 0) fallar("el servidor de prueba no informó su puerto");
}

ServidorHttps::~ServidorHttps() {
    proceso_.kill();
    proceso_.waitForFinished(5000);
}

QString ServidorHttps::urlBase() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(puerto_);
}

QString ServidorHttps::archivoCA() const {
    return carpeta_.filePath("servidor.pem");
}

QString ServidorHttps::archivoCAAjeno() {
    const QString archivo = carpeta_.filePath("ajeno.pem");
    if (!QFile::exists(archivo)) CrearCertificadoPrueba(carpeta_.path(), "ajeno");
    return archivo;
}

EstadisticasServidor ServidorHttps::estadisticas() const {
    OpcionesHttp opciones;
    opciones.archivoCA = archivoCA();
    opciones.tiempoEsperaSegundos = 5;
    const RespuestaHttp r = Obtener(urlBase() + "/__stats", opciones);
    if (!r.ok) fallar("no se pudieron leer las estadísticas del servidor: " + r.error);
    const QJsonObject o = QJsonDocument::fromJson(r.cuerpo.toUtf8()).object();
    return {o["connections"].toInt(), o["resumed"].toInt(), o["requests"].toInt(), o["failed_handshakes"].toInt()};
}

PuertoCerrado::PuertoCerrado() {
    descriptor_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in direccion{};
    direccion.sin_family = AF_INET;
    direccion.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof direccion;
    if (descriptor_ < 0 || ::bind(descriptor_, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) != 0 ||
        ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&direccion), &largo) != 0) {
        if (descriptor_ >= 0) ::close(descriptor_);
        fallar("no se pudo reservar un puerto local");
    }
    puerto_ = ntohs(direccion.sin_port);
}

PuertoCerrado::~PuertoCerrado() {
    ::close(descriptor_);
}
