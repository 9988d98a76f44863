// FreeTDS's certificate check: the configuration of the process's own that
// names the CA file, keeps an earlier configuration's servers, is private, and
// is gone with FREETDSCONF restored once the connection is made.
#include "odbc/freetds_config.h"
#include "platform/error_ejecucion.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Returns empty bytes when the file cannot be opened, so a deleted file compares as empty.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
    // The ASSERT here only leaves this void helper on failure; the calling test keeps running.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(VerificacionFreeTds, NombraElArchivoDeCAYDejaTodoComoEstaba)
{
    QTemporaryDir dir;
    const QString anterior = dir.filePath(QStringLiteral("freetds.conf"));
    escribir(anterior, "[sqlhost]\n\thost = 10.0.0.5\n");
    const QString ca = dir.filePath(QStringLiteral("ca.pem"));
    escribir(ca, "");
    // FREETDSCONF names an earlier configuration. Its sqlhost section must be copied into the
    // generated file, and the variable must be restored afterwards.
    qputenv("FREETDSCONF", QFile::encodeName(anterior));

    const QString cadena = QStringLiteral(
        "Driver={FreeTDS};Server=srv01;Port=1433;Database=EMPRESA;Uid=EMPRESA;"
        "Pwd={a;b}}c};TDS_Version=7.4;Encryption=require");
    QString propia;
    {
        // An empty CA path gives "ca file = system". Server= becomes Servername= naming the
        // generated section, and the braced password with ";" and "}}" passes through untouched.
        VerificacionFreeTds sistema(cadena, QString());
        propia = sistema.archivo();
        EXPECT_EQ(sistema.cadena(), QStringLiteral("Driver={FreeTDS};Servername=CotizacionAutoSqlServer;Port=1433;"
                                                   "Database=EMPRESA;Uid=EMPRESA;Pwd={a;b}}c};TDS_Version=7.4;"
                                                   "Encryption=require"));
        EXPECT_EQ(qgetenv("FREETDSCONF"), QFile::encodeName(propia));
        EXPECT_EQ(leer(propia), QByteArray("[sqlhost]\n\thost = 10.0.0.5\n\n"
                                           "[CotizacionAutoSqlServer]\n\thost = srv01\n"
                                           "\tca file = system\n\tcheck certificate hostname = yes\n"));
        // The generated file must carry no group or other read or write bits.
        EXPECT_EQ(
            QFile::permissions(propia) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
            QFile::Permissions());
    }
    // Once the object goes out of scope, its file is deleted and FREETDSCONF points at the earlier
    // file again.
    EXPECT_FALSE(QFile::exists(propia));
    EXPECT_EQ(qgetenv("FREETDSCONF"), QFile::encodeName(anterior));

    // A port or an instance written in the server's value goes into the section.
    qunsetenv("FREETDSCONF");
    const struct {
        const char* servidor;
        QByteArray lineas;
    } casos[] = {
        {"127.0.0.1,1500", "\thost = 127.0.0.1\n\tport = 1500\n"},
        {"{srv01\\SQLEXPRESS}", "\thost = srv01\n\tinstance = SQLEXPRESS\n"},
    };
    for (const auto& c : casos) {
        VerificacionFreeTds conArchivo(
            QStringLiteral("Driver={FreeTDS};Server=") + QLatin1String(c.servidor) + QStringLiteral(";Database=E"), ca);
        EXPECT_EQ(leer(conArchivo.archivo()), "[CotizacionAutoSqlServer]\n" + c.lineas + "\tca file = " +
                                                  QFile::encodeName(ca) + "\n\tcheck certificate hostname = yes\n");
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet("FREETDSCONF"));
}

TEST(VerificacionFreeTds, UnArchivoDeCAQueFreeTdsNoLeeriaSeRechazaNombrandoElAjuste)
{
    QTemporaryDir dir;
    const QString conNumeral = dir.filePath(QStringLiteral("ca#1.pem"));
    escribir(conNumeral, "");
    // A missing file, a path containing "#" and a directory are each refused with an
    // ErrorEjecucion whose text names the setting ArchivoCASqlServer.
    for (const QString& ruta : {dir.filePath(QStringLiteral("falta.pem")), conNumeral, dir.path()}) {
        SCOPED_TRACE(qPrintable(ruta));
        try {
            VerificacionFreeTds v(QStringLiteral("Driver={FreeTDS};Server=srv01"), ruta);
            ADD_FAILURE() << "aceptado";
        } catch (const ErrorEjecucion& e) {
            EXPECT_TRUE(e.descripcion().contains(QStringLiteral("ArchivoCASqlServer"))) << qPrintable(e.descripcion());
        }
    }
}

}  // namespace
