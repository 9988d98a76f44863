// FreeTDS's certificate check: the configuration of the process's own that
// names the CA file, keeps an earlier configuration's servers, is private, and
// is gone with FREETDSCONF restored once the connection is made.
#include "platform/error_ejecucion.h"
#include "platform/freetds_config.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void escribir(const QString& ruta, const QByteArray& bytes)
{
    QFile f(ruta);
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
    qputenv("FREETDSCONF", QFile::encodeName(anterior));

    QString propia;
    {
        VerificacionFreeTds sistema{QString()};
        propia = sistema.archivo();
        EXPECT_EQ(qgetenv("FREETDSCONF"), QFile::encodeName(propia));
        EXPECT_EQ(leer(propia), QByteArray("[sqlhost]\n\thost = 10.0.0.5\n\n"
                                           "[global]\n\tca file = system\n\tcheck certificate hostname = yes\n"));
        EXPECT_EQ(QFile::permissions(propia) & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                  QFile::Permissions());
    }
    EXPECT_FALSE(QFile::exists(propia));
    EXPECT_EQ(qgetenv("FREETDSCONF"), QFile::encodeName(anterior));

    qunsetenv("FREETDSCONF");
    {
        VerificacionFreeTds conArchivo(ca);
        EXPECT_EQ(leer(conArchivo.archivo()),
                  "[global]\n\tca file = " + QFile::encodeName(ca) + "\n\tcheck certificate hostname = yes\n");
    }
    EXPECT_FALSE(qEnvironmentVariableIsSet("FREETDSCONF"));
}

TEST(VerificacionFreeTds, UnArchivoDeCAQueFreeTdsNoLeeriaSeRechazaNombrandoElAjuste)
{
    QTemporaryDir dir;
    const QString conNumeral = dir.filePath(QStringLiteral("ca#1.pem"));
    escribir(conNumeral, "");
    for (const QString& ruta : {dir.filePath(QStringLiteral("falta.pem")), conNumeral, dir.path()}) {
        SCOPED_TRACE(qPrintable(ruta));
        try {
            VerificacionFreeTds v(ruta);
            ADD_FAILURE() << "aceptado";
        } catch (const ErrorEjecucion& e) {
            EXPECT_TRUE(e.descripcion().contains(QStringLiteral("ArchivoCASqlServer"))) << qPrintable(e.descripcion());
        }
    }
}

}  // namespace
