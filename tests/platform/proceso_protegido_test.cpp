// The launch line's password is kept out of a core file and out of the
// environment (the real program's /proc/PID/environ is read in ProgramaTest).
#include "platform/proceso_protegido.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QRegularExpression>

#include <cstdlib>
#include <cstring>

namespace {

QByteArray leerProc(const char* archivo)
{
    QFile f(QString::fromLatin1(archivo));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ProcesoProtegido, SinArchivoCoreNiSoftNiHard)
{
    ASSERT_TRUE(desactivarVolcadosDeMemoria());
    // "Max core file size        0                    0                    bytes"
    const QString limites = QString::fromLatin1(leerProc("/proc/self/limits"));
    const QRegularExpressionMatch core =
        QRegularExpression(QStringLiteral(R"(Max core file size\s+(\S+)\s+(\S+))")).match(limites);
    ASSERT_TRUE(core.hasMatch()) << qPrintable(limites);
    EXPECT_EQ(core.captured(1), QStringLiteral("0"));
    EXPECT_EQ(core.captured(2), QStringLiteral("0"));
    // Asked again with the limit already off (LimitCORE=0 of the systemd unit).
    EXPECT_TRUE(desactivarVolcadosDeMemoria());
}

TEST(ProcesoProtegido, LaVariableSecretaSeLeeUnaVezYSeBorraDelEntorno)
{
    // setenv puts the string where /proc/self/environ does not look; what matters
    // is that the bytes getenv points to are cleared, which the test reads back.
    ASSERT_EQ(::setenv("COTIZACION_PRUEBA_SECRETA", "@Password=Secr3t;", 1), 0);
    const char* antes = std::getenv("COTIZACION_PRUEBA_SECRETA");
    ASSERT_NE(antes, nullptr);
    EXPECT_EQ(tomarVariableSecreta("COTIZACION_PRUEBA_SECRETA"), QStringLiteral("@Password=Secr3t;"));
    EXPECT_EQ(std::getenv("COTIZACION_PRUEBA_SECRETA"), nullptr);
    // glibc never frees what setenv stored, so the old bytes can be looked at.
    EXPECT_EQ(std::strlen(antes), 0U);
    EXPECT_TRUE(tomarVariableSecreta("COTIZACION_PRUEBA_SECRETA").isEmpty());
}

}  // namespace
