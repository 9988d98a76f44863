/*
 * Writes the test's JSON script into a temporary folder, makes the server's certificate with the
 * openssl helpers from servidor_https, and starts servidor_tds.py through iniciarGuionPython,
 * which returns the port the script prints. The script writes its log as one JSON object per line
 * in registro.jsonl. registro() parses that file afresh on each call, and entradas() and
 * peticiones() filter and render its entries, so each shows what the server had logged when it was
 * called.
 */
#include "support/servidor_tds.h"

#include "support/servidor_https.h"

#include <QFile>
#include <QJsonDocument>
#include <stdexcept>

namespace {

[[noreturn]] void fallar(const QString& texto) { throw std::runtime_error(texto.toStdString()); }

}  // namespace

QJsonObject guionTds(const char* json)
{
    QJsonParseError e{};
    // Both invalid JSON and valid JSON that is not an object throw; "[]", for example, parses but
    // is rejected. The message gives the parse offset.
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
    // Closing flushes the script to disk before the Python process is started and reads it.
    f.close();
    QStringList argumentos = {"--port",     "0",     "--script",
                              archivoGuion, "--log", carpeta_.filePath(QStringLiteral("registro.jsonl"))};
    // Only this branch creates ca.pem, the file archivoCA() names; the other branch makes a
    // certificate with just a CN and no host name.
    if (conCertificado) {
        crearCAPrueba(carpeta_.path(), QStringLiteral("ca"), QStringLiteral("/CN=CA de las pruebas ca"));
        firmarCertificadoPrueba(carpeta_.path(), QStringLiteral("servidor"), QStringLiteral("/CN=localhost"),
                                QStringLiteral("ca"), QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost\n"));
    } else {
        crearAutofirmadoPrueba(carpeta_.path(), QStringLiteral("servidor"),
                               QStringLiteral("/CN=SSL_Self_Signed_Fallback"));
    }
    // These arguments are added after the certificate branch; both branches write the certificate
    // as servidor.pem and the key as servidor.key.
    argumentos << "--cert" << archivoCertificado() << "--key" << carpeta_.filePath("servidor.key");
    puerto_ = iniciarGuionPython(proceso_, QStringLiteral("servidor_tds.py"), argumentos);
}

ServidorTds::~ServidorTds()
{
    proceso_.kill();
    proceso_.waitForFinished(5000);
}

QString ServidorTds::archivoCAAjeno()
{
    const QString archivo = carpeta_.filePath(QStringLiteral("ajena.pem"));
    // The certificate is made once per server. Its subject differs from the tests' CA, and so does
    // its key.
    if (!QFile::exists(archivo)) {
        crearCAPrueba(carpeta_.path(), QStringLiteral("ajena"), QStringLiteral("/CN=CA de las pruebas ajena"));
    }
    return archivo;
}

QJsonArray ServidorTds::registro() const
{
    QJsonArray entradas;
    QFile f(carpeta_.filePath(QStringLiteral("registro.jsonl")));
    if (!f.open(QIODevice::ReadOnly)) { return entradas; }
    // Blank lines, including the one after the final newline, are skipped. A line that does not
    // parse becomes an empty object and does not abort the read.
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
                // A parameter becomes "type value". A null value gives NULL and a string is taken
                // as it is; any other value is written as compact JSON. The value is wrapped in an
                // array because QJsonDocument holds only arrays or objects: 42 gives "[42]", and
                // removing the brackets leaves "42".
                parametros << o[QStringLiteral("type")].toString() + u' ' +
                                  (valor.isNull() ? QStringLiteral("NULL")
                                   : valor.isString()
                                       ? valor.toString()
                                       : QString::fromUtf8(
                                             QJsonDocument(QJsonArray{valor}).toJson(QJsonDocument::Compact))
                                             .mid(1)
                                             .chopped(1));
            }
            // Example: proc sp with params [{type T, value 42}, {type U, value null}] gives "RPC
            // sp(T 42, U NULL)". Entries of other kinds, such as prelogin or login, add no text.
            textos << QStringLiteral("RPC ") + e[QStringLiteral("proc")].toString() + u'(' +
                          parametros.join(QStringLiteral(", ")) + u')';
        } else if (tipo == QStringLiteral("attention")) {
            textos << QStringLiteral("ATTENTION");
        }
    }
    return textos;
}
