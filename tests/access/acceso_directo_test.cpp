/*
 * Checks desktop shortcuts: the entry text entradaEscritorio builds, the file crearAccesoDirecto
 * writes and how its failures reach the operator, and how carpetaEscritorio finds the desktop
 * through the user's XDG directories file. Each case works in a ContextoPrueba's temporary folder,
 * whose operator records every message box and hands out queued answers.
 */
#include "access/acceso_directo.h"

#include "contexto_prueba.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>

namespace {

QString leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(entradaEscritorio, ExecCitadoComoPidenLasEntradasDeEscritorio)
{
    EXPECT_EQ(entradaEscritorio(QStringLiteral("Cotizacion Auto"), QStringLiteral("/opt/mis programas/a$b\"c%d\\e"),
                                QString()),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Cotizacion Auto\n"
                             "Exec=\"/opt/mis programas/a\\\\$b\\\\\"c%%d\\\\\\\\e\"\nTerminal=false\n"));
    EXPECT_TRUE(entradaEscritorio(QStringLiteral("X"), QStringLiteral("/opt/x"), QStringLiteral("/opt/x.png"))
                    .endsWith(QStringLiteral("Icon=/opt/x.png\n")));
}

TEST(crearAccesoDirecto, EscribeUnaEntradaEjecutableYLaReemplaza)
{
    ContextoPrueba p;
    const QString escritorio = p.carpeta() + QStringLiteral("Escritorio");
    // The padded file name shows that Name and the entry's file name come from the trimmed base
    // name without its extension. The icon is the program's path with .png, used only while that
    // file exists.
    const QString programa = p.carpeta() + QStringLiteral("bin/ Cotizacion .exe");
    QDir().mkpath(p.carpeta() + QStringLiteral("bin"));
    QFile icono(p.carpeta() + QStringLiteral("bin/ Cotizacion .png"));
    ASSERT_TRUE(icono.open(QIODevice::WriteOnly));
    icono.close();

    crearAccesoDirecto(*p.ctx, escritorio, programa);
    const QString entrada = escritorio + QStringLiteral("/Cotizacion.desktop");
    EXPECT_EQ(leer(entrada), QStringLiteral("[Desktop Entry]\nType=Application\nName=Cotizacion\nExec=\"") + programa +
                                 QStringLiteral("\"\nTerminal=false\nIcon=") + icono.fileName() + u'\n');
    EXPECT_TRUE(QFile::permissions(entrada) & QFileDevice::ExeOwner);

    // With the icon gone, a second run replaces the entry in place: no Icon line, still a single
    // file, and no box in either run.
    QFile::remove(icono.fileName());
    crearAccesoDirecto(*p.ctx, escritorio, programa);
    EXPECT_FALSE(leer(entrada).contains(QStringLiteral("Icon=")));
    EXPECT_EQ(QDir(escritorio).entryList(QDir::Files), QStringList{QStringLiteral("Cotizacion.desktop")});
    EXPECT_TRUE(p.operador->cajas.empty());
}

TEST(crearAccesoDirecto, LosFallosSeInformanComoClick)
{
    ContextoPrueba p;
    // A file where the desktop folder should be: every step fails.
    const QString escritorio = p.carpeta() + QStringLiteral("Escritorio");
    QFile estorbo(escritorio);
    ASSERT_TRUE(estorbo.open(QIODevice::WriteOnly));
    estorbo.close();
    // Ignore, Ignore, Abort: three boxes appear, each titled with the Click handler and all with
    // style 18.
    p.operador->respuestas = {respuesta::Ignorar, respuesta::Ignorar, respuesta::Abortar};
    crearAccesoDirecto(*p.ctx, escritorio, p.carpeta() + QStringLiteral("prog"));
    ASSERT_EQ(p.operador->cajas.size(), 3u);
    for (const auto& caja : p.operador->cajas) {
        EXPECT_TRUE(caja.titulo.contains(QStringLiteral(" - Click "))) << caja.titulo.toStdString();
        EXPECT_EQ(caja.estilo, 18);
    }
    p.operador->cajas.clear();
    p.operador->respuestas = {respuesta::Abortar};
    crearAccesoDirecto(*p.ctx, escritorio, p.carpeta() + QStringLiteral("prog"));
    EXPECT_EQ(p.operador->cajas.size(), 1u);
}

TEST(carpetaEscritorio, LaDeLasCarpetasXdgDelUsuario)
{
    ContextoPrueba p;
    const QByteArray antes = qgetenv("XDG_CONFIG_HOME");
    QFile dirs(p.carpeta() + QStringLiteral("user-dirs.dirs"));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(QStringLiteral("XDG_DESKTOP_DIR=\"%1Mi Escritorio\"\n").arg(p.carpeta()).toUtf8());
    dirs.close();
    // carpetaEscritorio reads XDG_DESKTOP_DIR from user-dirs.dirs in this folder; the variable's
    // earlier value is put back afterwards.
    qputenv("XDG_CONFIG_HOME", p.dir.path().toUtf8());
    EXPECT_EQ(QDir::cleanPath(carpetaEscritorio()), QDir::cleanPath(p.carpeta() + QStringLiteral("Mi Escritorio")));
    qputenv("XDG_CONFIG_HOME", antes);
}

}  // namespace
