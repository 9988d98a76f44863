// The scheduling examples of docs/programacion, tried as far as this machine
// allows: the systemd units pass systemd-analyze (and its sandbox rating), the cron
// line records for real as written (on an embedded database, against the local
// HTTPS server, through a local proxy), and every example passes the same launch
// line through COTIZACION_LINEALANZAMIENTO, whose user passes the check without a
// display.
#include "support/proxy_prueba.h"
#include "support/servidor_https.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString Carpeta = QStringLiteral(COTIZACION_SOURCE_DIR "/docs/programacion/");

QString leer(const QString& archivo)
{
    QFile f(Carpeta + archivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(archivo);
    return QString::fromUtf8(f.readAll());
}

void escribir(const QString& ruta, const QString& texto)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
}

// The launch line of the example environment file.
QString lineaDelEjemplo()
{
    const QRegularExpression re(QStringLiteral("^COTIZACION_LINEALANZAMIENTO=\"([^\"]*)\"$"),
                                QRegularExpression::MultilineOption);
    return re.match(leer(QStringLiteral("cotizacion-auto.env.ejemplo"))).captured(1);
}

TEST(Programacion, TodosLosEjemplosPasanLaMismaLineaPorElEntorno)
{
    const QString linea = lineaDelEjemplo();
    ASSERT_FALSE(linea.isEmpty());
    EXPECT_TRUE(linea.contains(QStringLiteral("@ParametroAdicional=AUTO;")));
    // The Windows task runs a protected script that sets the variable.
    EXPECT_TRUE(leer(QStringLiteral("cotizacion-auto-tarea.cmd"))
                    .contains(QStringLiteral("set \"COTIZACION_LINEALANZAMIENTO=") + linea + QStringLiteral("\"")));
    EXPECT_TRUE(leer(QStringLiteral("tarea-windows.cmd"))
                    .contains(QStringLiteral("icacls \"C:\\Korvane\\cotizacion-auto-tarea.cmd\" /inheritance:r")));
    // systemd and cron read it from the protected file and pass no argument.
    const QString unidad = leer(QStringLiteral("cotizacion-auto.service"));
    EXPECT_TRUE(unidad.contains(QStringLiteral("EnvironmentFile=/etc/cotizacion-auto.env")));
    EXPECT_TRUE(unidad.contains(QStringLiteral("UnsetEnvironment=DISPLAY WAYLAND_DISPLAY")));
    EXPECT_TRUE(unidad.contains(QStringLiteral("\nExecStart=/opt/cotizacion/cotizacion-auto\n")));
    EXPECT_TRUE(leer(QStringLiteral("cotizacion-auto-cron.sh"))
                    .contains(QStringLiteral("set -a\n. /etc/cotizacion-auto.env\nset +a")));
    for (const char* archivo :
         {"cotizacion-auto.service", "cotizacion-auto.cron", "cotizacion-auto-cron.sh", "tarea-windows.cmd"}) {
        EXPECT_FALSE(leer(QLatin1String(archivo)).contains(QStringLiteral("@Password"))) << archivo;
    }
}

TEST(Programacion, LasUnidadesDeSystemdSonValidas)
{
    const QString analizador = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analizador.isEmpty()) { GTEST_SKIP() << "systemd-analyze is not on this machine"; }
    QTemporaryDir dir;
    // The program's path must exist for the check: point the unit at this build's.
    for (const char* nombre : {"cotizacion-auto.service", "cotizacion-auto.timer", "cotizacion-auto-fallo@.service"}) {
        QString texto = leer(QLatin1String(nombre));
        texto.replace(QStringLiteral("/opt/cotizacion/cotizacion-auto"), QStringLiteral(COTIZACION_EXE_SIN_VENTANAS));
        escribir(dir.path() + u'/' + QLatin1String(nombre), texto);
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(analizador, {QStringLiteral("verify"), dir.path() + QStringLiteral("/cotizacion-auto.service"),
                         dir.path() + QStringLiteral("/cotizacion-auto.timer"),
                         dir.path() + QStringLiteral("/cotizacion-auto-fallo@.service")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString salida = QString::fromUtf8(p.readAll());
    // Only complaints about our units count (the machine's own units may lack things).
    for (const QString& linea : salida.split(u'\n')) {
        EXPECT_FALSE(linea.contains(QStringLiteral("cotizacion-auto"))) << qPrintable(linea);
    }

    // The service runs sandboxed: its own user, read-only system, only its folders
    // writable. systemd rates its exposure from 0 (best) to 10; as root without a
    // sandbox it is 9.6.
    QProcess seguridad;
    seguridad.setProcessChannelMode(QProcess::MergedChannels);
    seguridad.start(analizador, {QStringLiteral("security"), QStringLiteral("--offline=true"),
                                 dir.path() + QStringLiteral("/cotizacion-auto.service")});
    ASSERT_TRUE(seguridad.waitForFinished(60000));
    const QString informe = QString::fromUtf8(seguridad.readAll());
    const QRegularExpressionMatch nivel =
        QRegularExpression(QStringLiteral(R"(Overall exposure level for cotizacion-auto\.service: ([0-9.]+))"))
            .match(informe);
    if (!nivel.hasMatch()) {
        GTEST_SKIP() << "this systemd-analyze cannot rate a unit file: " << qPrintable(informe.left(300));
    }
    EXPECT_LE(nivel.captured(1).toDouble(), 2.0) << qPrintable(informe);
}

// The cron entry's command, exactly as written, in the bare environment cron
// gives, with nothing made beforehand: the wrapper makes its log folder, exports
// the environment file (launch line and settings) and records.
TEST(Programacion, LaLineaDeCronGrabaComoEstaEscrita)
{
    ServidorHttps servidor({{QStringLiteral("/v1/dolares/oficial"), {200, QStringLiteral(R"({"venta": 1060.5})")}},
                            {QStringLiteral("/v1/cotizaciones/eur"), {200, QStringLiteral(R"({"venta": 1234.5})")}},
                            {QStringLiteral("/v1/cotizaciones/brl"), {200, QStringLiteral(R"({"venta": 190.25})")}}});
    QTemporaryDir dir;
    const QString programa = dir.path() + QStringLiteral("/programa");
    const QString registros = dir.path() + QStringLiteral("/log/cotizacion-auto");
    const QString entorno = dir.path() + QStringLiteral("/cotizacion-auto.env");
    ASSERT_TRUE(QDir().mkpath(programa));
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(COTIZACION_EXE_SIN_VENTANAS), programa + QStringLiteral("/cotizacion-auto")));
    // The wrapper with this machine's folders in place of /opt, /etc and /var/log.
    QString envoltorio = leer(QStringLiteral("cotizacion-auto-cron.sh"));
    envoltorio.replace(QStringLiteral("/opt/cotizacion"), programa)
        .replace(QStringLiteral("/etc/cotizacion-auto.env"), entorno)
        .replace(QStringLiteral("/var/log/cotizacion-auto"), registros);
    escribir(programa + QStringLiteral("/cotizacion-auto-cron.sh"), envoltorio);
    ASSERT_TRUE(QFile::setPermissions(programa + QStringLiteral("/cotizacion-auto-cron.sh"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The example's line on this machine: no SQL Server here, so the same line on
    // the embedded database of the same name, made the documented way. The
    // settings travel in the same file, as the example says they may.
    QString linea = lineaDelEjemplo();
    linea.remove(QRegularExpression(QStringLiteral("@Server=[^;]*;\\s*")));
    const QString base = QRegularExpression(QStringLiteral("@DbName=([^;]*);")).match(linea).captured(1).trimmed();
    QProcess crear;
    crear.start(programa + QStringLiteral("/cotizacion-auto"), {QStringLiteral("--crear-base"), base});
    ASSERT_TRUE(crear.waitForFinished(60000));
    ASSERT_EQ(crear.exitCode(), 0) << crear.readAllStandardError().constData();
    // With the example's proxy line, pointed at a local proxy: the cron line must
    // hand the file's settings to the program.
    ProxyPrueba proxy;
    QString lineaProxy =
        QRegularExpression(QStringLiteral("^#(COTIZACION_PROXYSERVICIO=.*)$"), QRegularExpression::MultilineOption)
            .match(leer(QStringLiteral("cotizacion-auto.env.ejemplo")))
            .captured(1);
    ASSERT_FALSE(lineaProxy.isEmpty());
    lineaProxy.replace(QRegularExpression(QStringLiteral("=.*$")), u'=' + proxy.direccion());
    escribir(entorno, QStringLiteral("COTIZACION_LINEALANZAMIENTO=\"%1\"\nCOTIZACION_URLSERVICIO=\"%2\"\n"
                                     "COTIZACION_ARCHIVOCA=\"%3\"\n%4\n")
                          .arg(linea, servidor.urlBase(), servidor.archivoCA(), lineaProxy));

    // The cron entry's command: everything after the five time fields and the user.
    QString comando;
    for (const QString& l : leer(QStringLiteral("cotizacion-auto.cron")).split(u'\n')) {
        if (l.isEmpty() || l.startsWith(u'#')) { continue; }
        const QStringList campos = l.split(u' ', Qt::SkipEmptyParts);
        ASSERT_GT(campos.size(), 6) << qPrintable(l);  // no variable lines: Debian's cron ignores CRON_TZ
        comando = campos.mid(6).join(u' ');
    }
    ASSERT_FALSE(comando.isEmpty());
    comando.replace(QStringLiteral("/opt/cotizacion"), programa);

    QProcess cron;
    QProcessEnvironment limpio;
    limpio.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    limpio.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
    limpio.insert(QStringLiteral("HOME"), dir.path());
    limpio.insert(QStringLiteral("LOGNAME"), QStringLiteral("cotizacion"));
    limpio.insert(QStringLiteral("DISPLAY"), QStringLiteral(":77"));  // the wrapper drops it
    cron.setProcessEnvironment(limpio);
    cron.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando});
    ASSERT_TRUE(cron.waitForFinished(60000));
    EXPECT_EQ(cron.exitCode(), 0) << cron.readAllStandardError().constData();
    QFile salida(registros + QStringLiteral("/salida.log"));
    ASSERT_TRUE(salida.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(salida.readAll());
    EXPECT_TRUE(texto.contains(QStringLiteral("Cotización grabada"))) << qPrintable(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("usuario ") + base)) << qPrintable(texto);
    EXPECT_FALSE(QFile::exists(registros + QStringLiteral("/RIZUD.LOG")));
    EXPECT_EQ(proxy.tuneles().size(), 3) << qPrintable(proxy.tuneles().join(u'|'));
}

}  // namespace
