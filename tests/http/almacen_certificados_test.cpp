// Which CA certificates the HTTPS client trusts when no file is given: the
// system's hashed folder rather than its bundle, OpenSSL's variables honoured.
#include "http/almacen_certificados.h"
#include "http/http_cliente.h"
#include "support/servidor_https.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// A hashed folder holding only `pem`, as update-ca-certificates makes one.
void carpetaConHash(const QTemporaryDir& carpeta, const QString& pem)
{
    ASSERT_TRUE(QFile::copy(pem, carpeta.filePath(QStringLiteral("ca.pem"))));
    QProcess rehash;
    rehash.start(QStringLiteral("openssl"), {QStringLiteral("rehash"), carpeta.path()});
    ASSERT_TRUE(rehash.waitForFinished(30000));
    ASSERT_EQ(rehash.exitCode(), 0) << rehash.readAllStandardError().constData();
}

// Sets an environment variable for the life of the object (unset when empty).
class Variable {
public:
    Variable(const char* nombre, const QByteArray& valor) : nombre_(nombre), antes_(qgetenv(nombre))
    {
        valor.isEmpty() ? qunsetenv(nombre) : qputenv(nombre, valor);
    }
    ~Variable() { antes_.isEmpty() ? qunsetenv(nombre_) : qputenv(nombre_, antes_); }

private:
    const char* nombre_;
    QByteArray antes_;
};

TEST(AlmacenCertificados, LaCarpetaConHashesDelSistemaEvitaLeerElPaqueteEntero)
{
    QTemporaryDir conHashes, sinHashes;
    {
        QFile f(conHashes.filePath(QStringLiteral("9d6523ce.0")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QFile g(sinHashes.filePath(QStringLiteral("ca-certificates.crt")));
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    }
    const QByteArray hashes = conHashes.path().toLocal8Bit(), otra = sinHashes.path().toLocal8Bit();
    const std::optional<QByteArray> porDefecto, ninguno = QByteArray();
    const struct {
        const char* nombre;
        QByteArray archivo, carpeta, incorporada;
        std::optional<QByteArray> usaArchivo, usaCarpeta;
    } casos[] = {
        {"carpeta del sistema con hashes", "", "", hashes, ninguno, porDefecto},
        {"carpeta del sistema sin hashes", "", "", otra, porDefecto, porDefecto},
        {"sin carpeta del sistema", "", "", "", porDefecto, porDefecto},
        {"carpeta inexistente", "", "", hashes + "/falta", porDefecto, porDefecto},
        {"SSL_CERT_FILE", "/a.pem", "", hashes, QByteArray("/a.pem"), porDefecto},
        {"SSL_CERT_FILE y SSL_CERT_DIR", "/a.pem", "/b", hashes, QByteArray("/a.pem"), QByteArray("/b")},
        {"SSL_CERT_DIR", "", "/b:/c", hashes, ninguno, QByteArray("/b:/c")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const AlmacenCertificados a = almacenDelSistema(c.archivo, c.carpeta, c.incorporada);
        EXPECT_EQ(a.archivo, c.usaArchivo);
        EXPECT_EQ(a.carpeta, c.usaCarpeta);
    }
}

TEST(AlmacenCertificados, SslCertDirYSslCertFileDecidenEnQueSeConfia)
{
    ServidorHttps servidor({{"/x", {200, "hola"}}});
    QTemporaryDir propia, ajena, vacia;
    carpetaConHash(propia, servidor.archivoCA());
    carpetaConHash(ajena, servidor.archivoCAAjeno());
    const struct {
        const char* nombre;
        QByteArray archivo, carpeta;
        bool confia;
    } casos[] = {
        {"carpeta con el certificado", "", propia.path().toLocal8Bit(), true},
        {"varias carpetas", "", vacia.path().toLocal8Bit() + ':' + propia.path().toLocal8Bit(), true},
        {"carpeta de otro certificado", "", ajena.path().toLocal8Bit(), false},
        {"archivo con el certificado", servidor.archivoCA().toLocal8Bit(), "", true},
        {"archivo de otro certificado", servidor.archivoCAAjeno().toLocal8Bit(), ajena.path().toLocal8Bit(), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const Variable archivo("SSL_CERT_FILE", c.archivo), carpeta("SSL_CERT_DIR", c.carpeta);
        OpcionesHttp o;
        o.tiempoEsperaSegundos = 5;
        const RespuestaHttp r = Obtener(servidor.urlBase() + "/x", o);
        EXPECT_EQ(r.ok, c.confia) << r.error.toStdString();
        if (!c.confia) { EXPECT_EQ(r.tipoFallo, TipoFalloHttp::Certificado); }
    }
}

}  // namespace
