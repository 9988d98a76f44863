// The scheduling examples of docs/programacion, tried as far as this machine
// allows: the systemd units pass systemd-analyze, the cron line records for real
// (on an embedded database, against the local HTTPS server), and every example
// passes the same launch line, whose user passes the check without a display.
#include "support/proxy_prueba.h"
#include "support/servidor_https.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    const QRegularExpression re(QStringLiteral("^COTIZACION_LINEA=\"([^\"]*)\"$"), QRegularExpression::MultilineOption);
    return re.match(leer(QStringLiteral("cotizacion-auto.env.ejemplo"))).captured(1);
}

TEST(Programacion, TodosLosEjemplosPasanLaMismaLineaDesatendida)
{
    const QString linea = lineaDelEjemplo();
    ASSERT_FALSE(linea.isEmpty());
    EXPECT_TRUE(linea.contains(QStringLiteral("@ParametroAdicional=AUTO;")));
    // The Windows task carries the line itself, quoted for schtasks.
    EXPECT_TRUE(leer(QStringLiteral("tarea-windows.cmd")).contains(QStringLiteral("\\\"") + linea + QStringLiteral("\\\"")));
    // systemd and cron read it from the protected file, never from a readable one.
    EXPECT_TRUE(leer(QStringLiteral("cotizacion-auto.service")).contains(QStringLiteral("EnvironmentFile=/etc/cotizacion-auto.env")));
    EXPECT_TRUE(leer(QStringLiteral("cotizacion-auto.service")).contains(QStringLiteral("UnsetEnvironment=DISPLAY WAYLAND_DISPLAY")));
    EXPECT_TRUE(leer(QStringLiteral("cotizacion-auto.cron")).contains(QStringLiteral(". /etc/cotizacion-auto.env")));
    EXPECT_FALSE(leer(QStringLiteral("cotizacion-auto.cron")).contains(QStringLiteral("@Password")));
}

TEST(Programacion, LasUnidadesDeSystemdSonValidas)
{
    const QString analizador = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analizador.isEmpty()) { GTEST_SKIP() << "systemd-analyze is not on this machine"; }
    QTemporaryDir dir;
    // The program's path must exist for the check: point the unit at this build's.
    for (const char* nombre : {"cotizacion-auto.service", "cotizacion-auto.timer", "cotizacion-auto-fallo@.service"}) {
        QString texto = leer(QLatin1String(nombre));
        texto.replace(QStringLiteral("/opt/cotizacion/CotizacionAuto"), QStringLiteral(COTIZACION_EXE));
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
}

TEST(Programacion, LaLineaDeCronGrabaSinPantalla)
{
    ServidorHttps servidor({{QStringLiteral("/v1/dolares/oficial"), {200, QStringLiteral(R"({"venta": 1060.5})")}},
                            {QStringLiteral("/v1/cotizaciones/eur"), {200, QStringLiteral(R"({"venta": 1234.5})")}},
                            {QStringLiteral("/v1/cotizaciones/brl"), {200, QStringLiteral(R"({"venta": 190.25})")}}});
    QTemporaryDir dir;
    const QString programa = dir.path() + QStringLiteral("/programa");
    const QString registros = dir.path() + QStringLiteral("/log");
    ASSERT_TRUE(QDir().mkpath(programa) && QDir().mkpath(registros));
    ASSERT_TRUE(QFile::copy(QStringLiteral(COTIZACION_EXE), programa + QStringLiteral("/CotizacionAuto")));

    // The example's line on this machine: no SQL Server here, so the same line on
    // the embedded database of the same name, made the documented way.
    QString linea = lineaDelEjemplo();
    linea.remove(QRegularExpression(QStringLiteral("@Server=[^;]*;\\s*")));
    const QString base = QRegularExpression(QStringLiteral("@DbName=([^;]*);")).match(linea).captured(1).trimmed();
    QProcess crear;
    crear.start(programa + QStringLiteral("/CotizacionAuto"), {QStringLiteral("--crear-base"), base});
    ASSERT_TRUE(crear.waitForFinished(60000));
    ASSERT_EQ(crear.exitCode(), 0) << crear.readAllStandardError().constData();
    // With the example's proxy line, pointed at a local proxy: the cron line must
    // hand the file's settings to the program.
    ProxyPrueba proxy;
    QString lineaProxy = QRegularExpression(QStringLiteral("^#(COTIZACION_PROXYSERVICIO=.*)$"), QRegularExpression::MultilineOption)
                             .match(leer(QStringLiteral("cotizacion-auto.env.ejemplo")))
                             .captured(1);
    ASSERT_FALSE(lineaProxy.isEmpty());
    lineaProxy.replace(QRegularExpression(QStringLiteral("=.*$")), u'=' + proxy.direccion());
    escribir(dir.path() + QStringLiteral("/cotizacion-auto.env"),
             QStringLiteral("COTIZACION_LINEA=\"%1\"\n%2\n").arg(linea, lineaProxy));

    // The cron entry's command: everything after the five time fields and the user.
    QString comando;
    for (const QString& l : leer(QStringLiteral("cotizacion-auto.cron")).split(u'\n')) {
        if (l.isEmpty() || l.startsWith(u'#') || !l.contains(u' ')) { continue; }  // blanks, notes, CRON_TZ=
        const QStringList campos = l.split(u' ', Qt::SkipEmptyParts);
        if (campos.size() > 6 && campos[5] == QStringLiteral("root")) { comando = campos.mid(6).join(u' '); }
    }
    ASSERT_FALSE(comando.isEmpty());
    comando.replace(QStringLiteral("/opt/cotizacion"), programa)
        .replace(QStringLiteral("/etc/cotizacion-auto.env"), dir.path() + QStringLiteral("/cotizacion-auto.env"))
        .replace(QStringLiteral("/var/log/cotizacion-auto"), registros);

    QProcess cron;
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("DISPLAY"), QStringLiteral(":77"));  // cron's command drops it
    entorno.insert(QStringLiteral("COTIZACION_URLSERVICIO"), servidor.urlBase());
    entorno.insert(QStringLiteral("COTIZACION_ARCHIVOCA"), servidor.archivoCA());
    cron.setProcessEnvironment(entorno);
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
