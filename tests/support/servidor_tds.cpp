#include "support/servidor_tds.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <stdexcept>

namespace {

[[noreturn]] void fallar(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

void openssl(const QStringList& argumentos)
{
    QProcess p;
    p.start(QStringLiteral("openssl"), argumentos);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        fallar("openssl falló: " + QString::fromLocal8Bit(p.readAllStandardError()) + p.errorString());
    }
}

// A CA (ca.pem, ca.key) in the folder under the given name.
void crearCA(const QString& carpeta, const QString& nombre)
{
    const QString base = QDir(carpeta).filePath(nombre);
    openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
        base + ".key", "-out", base + ".pem", "-days", "3650", "-subj", "/CN=CA de las pruebas " + nombre});
}

// servidor.pem/.key for 127.0.0.1 and localhost, issued by ca.pem.
void crearCertificadoServidor(const QString& carpeta)
{
    const QDir d(carpeta);
    openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
        d.filePath("servidor.key"), "-out", d.filePath("servidor.csr"), "-subj", "/CN=localhost"});
    QFile ext(d.filePath("ext.cnf"));
    if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n") < 0) {
        fallar("no se pudo escribir ext.cnf");
    }
    ext.close();
    openssl(
        {"x509", "-req", "-in", d.filePath("servidor.csr"), "-CA", d.filePath("ca.pem"), "-CAkey", d.filePath("ca.key"),
            "-CAcreateserial", "-out", d.filePath("servidor.pem"), "-days", "3650", "-extfile", d.filePath("ext.cnf")});
}

} // namespace

QJsonObject GuionTds(const char* json)
{
    QJsonParseError e{};
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray(json), &e);
    if (e.error != QJsonParseError::NoError || !d.isObject()) {
        fallar(QStringLiteral("guion TDS no válido (posición %1): %2").arg(e.offset).arg(e.errorString()));
    }
    return d.object();
}

ServidorTds::ServidorTds(const QJsonObject& guion, bool conCertificado)
{
    if (!carpeta_.isValid()) { fallar("no se pudo crear la carpeta temporal"); }
    const QString archivoGuion = carpeta_.filePath(QStringLiteral("guion.json"));
    QFile f(archivoGuion);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(guion).toJson()) < 0) {
        fallar("no se pudo escribir " + archivoGuion);
    }
    f.close();
    QStringList argumentos = {QStringLiteral(COTIZACION_TEST_DATA "/support/servidor_tds.py"), "--port", "0",
        "--script", archivoGuion, "--log", carpeta_.filePath(QStringLiteral("registro.jsonl"))};
    if (conCertificado) {
        crearCA(carpeta_.path(), QStringLiteral("ca"));
        crearCertificadoServidor(carpeta_.path());
        argumentos << "--cert" << carpeta_.filePath("servidor.pem") << "--key" << carpeta_.filePath("servidor.key");
    }
    proceso_.setProcessChannelMode(QProcess::SeparateChannels);
    proceso_.start(QStringLiteral("python3"), argumentos);
    if (!proceso_.waitForStarted(10000)) { fallar("no se pudo iniciar python3: " + proceso_.errorString()); }
    // The first line is the port, written once the socket listens.
    while (!proceso_.canReadLine()) {
        if (!proceso_.waitForReadyRead(20000)) {
            proceso_.kill();
            proceso_.waitForFinished(3000);
            fallar("el servidor TDS de prueba no arrancó: " + QString::fromLocal8Bit(proceso_.readAllStandardError()));
        }
    }
    bool numero = false;
    puerto_ = QString::fromLatin1(proceso_.readLine()).trimmed().toInt(&numero);
    if (!numero || puerto_ <= 0) { fallar("el servidor TDS de prueba no informó su puerto"); }
}

ServidorTds::~ServidorTds()
{
    proceso_.kill();
    proceso_.waitForFinished(5000);
}

QString ServidorTds::archivoCAAjeno()
{
    const QString archivo = carpeta_.filePath(QStringLiteral("ajena.pem"));
    if (!QFile::exists(archivo)) { crearCA(carpeta_.path(), QStringLiteral("ajena")); }
    return archivo;
}

QJsonArray ServidorTds::registro() const
{
    QJsonArray entradas;
    QFile f(carpeta_.filePath(QStringLiteral("registro.jsonl")));
    if (!f.open(QIODevice::ReadOnly)) { return entradas; }
    for (const QByteArray& linea : f.readAll().split('\n')) {
        if (!linea.trimmed().isEmpty()) { entradas.append(QJsonDocument::fromJson(linea).object()); }
    }
    return entradas;
}

QJsonArray ServidorTds::entradas(const QString& tipo) const
{
    QJsonArray elegidas;
    for (const auto& e : registro()) {
        if (e.toObject()[QStringLiteral("kind")].toString() == tipo) { elegidas.append(e); }
    }
    return elegidas;
}

QStringList ServidorTds::peticiones() const
{
    QStringList textos;
    for (const auto& v : registro()) {
        const QJsonObject e = v.toObject();
        const QString tipo = e[QStringLiteral("kind")].toString();
        if (tipo == QStringLiteral("batch")) {
            textos << e[QStringLiteral("text")].toString();
        } else if (tipo == QStringLiteral("rpc")) {
            QStringList parametros;
            for (const auto& p : e[QStringLiteral("params")].toArray()) {
                const QJsonObject o = p.toObject();
                const QJsonValue valor = o[QStringLiteral("value")];
                parametros << o[QStringLiteral("type")].toString() + u' ' +
                        (valor.isNull() ? QStringLiteral("NULL")
                                : valor.isString()
                                ? valor.toString()
                                : QString::fromUtf8(QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact))
                                      .mid(1)
                                      .chopped(1));
            }
            textos << QStringLiteral("RPC ") + e[QStringLiteral("proc")].toString() + u'(' +
                    parametros.join(QStringLiteral(", ")) + u')';
        } else if (tipo == QStringLiteral("attention")) {
            textos << QStringLiteral("ATTENTION");
        }
    }
    return textos;
}
