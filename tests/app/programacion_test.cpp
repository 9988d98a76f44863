// The scheduling examples of docs/programacion, tried as far as this machine
// allows: the systemd units pass systemd-analyze (and its sandbox rating), the cron
// line records for real as written (on an embedded database, against the local
// HTTPS server, through a local proxy) and tells a price held for review from a
// failure, the notice script words each way a unit ends, and every example passes
// the same launch line through COTIZACION_LINEALANZAMIENTO, whose user passes the
// check without a display.
#include "support/corrida_programa.h"
#include "support/proxy_prueba.h"
#include "support/servidor_https.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// The first value of `clave=` in a unit or script, or empty.
QString valor(const QString& texto, const QString& clave)
{
    return QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(clave) + QStringLiteral("=(\\S*)$"),
                              QRegularExpression::MultilineOption)
        .match(texto)
        .captured(1);
}

// The launch line of the example environment file.
QString lineaDelEjemplo()
{
    const QRegularExpression re(QStringLiteral("^COTIZACION_LINEALANZAMIENTO=\"([^\"]*)\"$"),
                                QRegularExpression::MultilineOption);
    return re.match(leer(QStringLiteral("cotizacion-auto.env.ejemplo"))).captured(1);
}

// The systemd units shipped, each with the sandbox rating it may have at most
// (0 best, 10 worst; as root without a sandbox a service is 9.6). The program's
// own units hold to their tighter figure.
struct UnidadEnviada {
    const char* nombre;
    double nivelMaximo;
};
const UnidadEnviada Servicios[] = {{"cotizacion-auto.service", 2.0},
                                   {"cotizacion-auto@.service", 2.0},
                                   {"cotizacion-auto-fallo@.service", 5.0},
                                   {"cotizacion-auto-correo@.service", 5.0}};
const char* const Temporizadores[] = {"cotizacion-auto.timer", "cotizacion-auto@.timer"};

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
    for (const char* nombre : {"cotizacion-auto.service", "cotizacion-auto@.service"}) {
        const QString unidad = leer(QLatin1String(nombre));
        EXPECT_TRUE(unidad.contains(QStringLiteral("\nEnvironmentFile=/etc/cotizacion-auto"))) << nombre;
        EXPECT_TRUE(unidad.contains(QStringLiteral("UnsetEnvironment=DISPLAY WAYLAND_DISPLAY"))) << nombre;
        EXPECT_TRUE(unidad.contains(QStringLiteral("\nExecStart=/opt/cotizacion/cotizacion-auto\n"))) << nombre;
    }
    EXPECT_EQ(valor(leer(QStringLiteral("cotizacion-auto.service")), QStringLiteral("EnvironmentFile")),
              QStringLiteral("/etc/cotizacion-auto.env"));
    const QString envoltorio = leer(QStringLiteral("cotizacion-auto-cron.sh"));
    EXPECT_EQ(valor(envoltorio, QStringLiteral("entorno")), QStringLiteral("/etc/cotizacion-auto.env"));
    EXPECT_TRUE(envoltorio.contains(QStringLiteral("set -a\n. \"$entorno\"\nset +a")));
    for (const char* archivo : {"cotizacion-auto.service", "cotizacion-auto@.service", "cotizacion-auto.cron",
                                "cotizacion-auto-cron.sh", "tarea-windows.cmd"}) {
        EXPECT_FALSE(leer(QLatin1String(archivo)).contains(QStringLiteral("@Password"))) << archivo;
    }
}

// The command the program prints for a held price reads the file the launch line
// came from: each example names the very file it reads.
TEST(Programacion, CadaEjemploNombraElArchivoDeEntornoQueLee)
{
    for (const char* nombre : {"cotizacion-auto.service", "cotizacion-auto@.service"}) {
        const QString unidad = leer(QLatin1String(nombre));
        const QString archivo = valor(unidad, QStringLiteral("EnvironmentFile"));
        ASSERT_FALSE(archivo.isEmpty()) << nombre;
        EXPECT_TRUE(unidad.contains(QStringLiteral("\nEnvironment=COTIZACION_ARCHIVOENTORNO=") + archivo + u'\n'))
            << nombre;
    }
    EXPECT_TRUE(leer(QStringLiteral("cotizacion-auto-cron.sh"))
                    .contains(QStringLiteral("\nexport COTIZACION_ARCHIVOENTORNO=\"$entorno\"\n")));
}

// The unit per company is the single unit with the company's own files: a
// protection added to one and not the other shows here.
TEST(Programacion, LaUnidadPorEmpresaEsLaMismaConSusArchivos)
{
    const auto instrucciones = [](QString texto) {
        texto.replace(QStringLiteral("/etc/cotizacion-auto/%i.env"), QStringLiteral("/etc/cotizacion-auto.env"))
            .replace(QStringLiteral("cotizacion-auto/%i"), QStringLiteral("cotizacion-auto"))
            .replace(QStringLiteral(" de la empresa %i"), QString());
        QStringList lineas;
        for (const QString& l : texto.split(u'\n')) {
            if (!l.isEmpty() && !l.startsWith(u'#')) { lineas << l; }
        }
        return lineas;
    };
    EXPECT_EQ(instrucciones(leer(QStringLiteral("cotizacion-auto@.service"))),
              instrucciones(leer(QStringLiteral("cotizacion-auto.service"))));
    EXPECT_EQ(instrucciones(leer(QStringLiteral("cotizacion-auto@.timer"))),
              instrucciones(leer(QStringLiteral("cotizacion-auto.timer"))));
    EXPECT_TRUE(leer(QStringLiteral("cotizacion-auto@.service"))
                    .contains(QStringLiteral("\nEnvironmentFile=/etc/cotizacion-auto/%i.env\n")));
}

TEST(Programacion, LasUnidadesDeSystemdSonValidas)
{
    const QString analizador = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analizador.isEmpty()) { GTEST_SKIP() << "systemd-analyze is not on this machine"; }
    QTemporaryDir dir;
    // The programs' paths must exist for the check: point the units at this build's
    // program and at the notice script of this checkout.
    QStringList archivos;
    const auto copiar = [&](const QString& nombre) {
        QString texto = leer(nombre);
        texto
            .replace(QStringLiteral("/opt/cotizacion/cotizacion-auto-aviso.sh"),
                     Carpeta + QStringLiteral("cotizacion-auto-aviso.sh"))
            .replace(QStringLiteral("/opt/cotizacion/cotizacion-auto\n"),
                     QStringLiteral(COTIZACION_EXE_SIN_VENTANAS) + u'\n');
        escribir(dir.path() + u'/' + nombre, texto);
        archivos << dir.path() + u'/' + nombre;
    };
    for (const UnidadEnviada& u : Servicios) { copiar(QLatin1String(u.nombre)); }
    for (const char* t : Temporizadores) { copiar(QLatin1String(t)); }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(analizador, QStringList{QStringLiteral("verify")} + archivos);
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString salida = QString::fromUtf8(p.readAll());
    // Only complaints about our units count (the machine's own units may lack things).
    for (const QString& linea : salida.split(u'\n')) {
        EXPECT_FALSE(linea.contains(QStringLiteral("cotizacion-auto"))) << qPrintable(linea);
    }

    // Each runs sandboxed: its own user, read-only system, only what it needs.
    for (const UnidadEnviada& u : Servicios) {
        QProcess seguridad;
        seguridad.setProcessChannelMode(QProcess::MergedChannels);
        seguridad.start(analizador, {QStringLiteral("security"), QStringLiteral("--offline=true"),
                                     dir.path() + u'/' + QLatin1String(u.nombre)});
        ASSERT_TRUE(seguridad.waitForFinished(60000));
        const QString informe = QString::fromUtf8(seguridad.readAll());
        // A template is rated as its instance "i".
        QString rotulo = QLatin1String(u.nombre);
        rotulo.replace(QStringLiteral("@."), QStringLiteral("@i."));
        const QRegularExpressionMatch nivel =
            QRegularExpression(QStringLiteral("Overall exposure level for ") + QRegularExpression::escape(rotulo) +
                               QStringLiteral(": ([0-9.]+)"))
                .match(informe);
        if (!nivel.hasMatch()) {
            GTEST_SKIP() << "this systemd-analyze cannot rate a unit file: " << qPrintable(informe.left(300));
        }
        EXPECT_LE(nivel.captured(1).toDouble(), u.nivelMaximo) << u.nombre << "\n" << qPrintable(informe);
    }
}

// The notice that OnFailure= starts, for each way systemd says the run ended: a
// hold is worded as a hold at warning priority, anything else as a failure at
// error priority; each points at that run's journal.
TEST(Programacion, ElAvisoDeSystemdDiceComoTermino)
{
    struct Caso {
        const char* resultado;
        const char* estado;
        const char* invocacion;
        const char* prioridad;
        const char* dice;
        const char* diario;
    };
    const Caso casos[] = {
        {"exit-code", "6", "0123abcd", "<4>", "Cotización retenida para revisión (cotizacion-auto.service, estado 6)",
         "journalctl _SYSTEMD_INVOCATION_ID=0123abcd"},
        {"exit-code", "1", "0123abcd", "<3>", "Falló la grabación de la cotización (cotizacion-auto.service, estado 1)",
         "journalctl _SYSTEMD_INVOCATION_ID=0123abcd"},
        {"exit-code", "4", "", "<3>", "Falló la grabación de la cotización (cotizacion-auto.service, estado 4)",
         "journalctl -u cotizacion-auto.service"},
        {"timeout", "", "0123abcd", "<3>", "no terminó a tiempo", "journalctl _SYSTEMD_INVOCATION_ID=0123abcd"},
        {"signal", "KILL", "", "<3>", "Falló la grabación de la cotización (cotizacion-auto.service, signal KILL)",
         "journalctl -u cotizacion-auto.service"},
        // systemd before 251 says nothing: the notice names both possibilities.
        {"", "", "", "<3>", "el estado 6 es un precio retenido para revisión", "journalctl -u cotizacion-auto.service"},
    };
    for (const Caso& c : casos) {
        QProcess aviso;
        QProcessEnvironment entorno;
        entorno.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        for (const auto& [nombre, v] :
             {std::pair{"MONITOR_SERVICE_RESULT", c.resultado}, std::pair{"MONITOR_EXIT_STATUS", c.estado},
              std::pair{"MONITOR_INVOCATION_ID", c.invocacion}}) {
            if (*v != '\0') { entorno.insert(QLatin1String(nombre), QString::fromUtf8(v)); }
        }
        aviso.setProcessEnvironment(entorno);
        aviso.start(QStringLiteral("/bin/sh"),
                    {Carpeta + QStringLiteral("cotizacion-auto-aviso.sh"), QStringLiteral("cotizacion-auto.service")});
        ASSERT_TRUE(aviso.waitForFinished(60000));
        const QString salida = QString::fromUtf8(aviso.readAllStandardOutput());
        const QString caso = QStringLiteral("%1 %2: ").arg(QLatin1String(c.resultado), QLatin1String(c.estado));
        EXPECT_EQ(aviso.exitCode(), 0) << qPrintable(caso + QString::fromUtf8(aviso.readAllStandardError()));
        EXPECT_EQ(salida.count(u'\n'), 1) << qPrintable(caso + salida);
        EXPECT_TRUE(salida.startsWith(QLatin1String(c.prioridad))) << qPrintable(caso + salida);
        EXPECT_TRUE(salida.contains(QString::fromUtf8(c.dice))) << qPrintable(caso + salida);
        EXPECT_TRUE(salida.contains(QString::fromUtf8(c.diario))) << qPrintable(caso + salida);
        EXPECT_EQ(salida.contains(QStringLiteral("retenida")), QByteArray(c.estado) == "6")
            << qPrintable(caso + salida);
    }
}

// A stand-in for the company's mail server: it takes one message, accepting every
// command, and writes the envelope and the message on standard output.
const char* const ServidorCorreo = R"(
import socket
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(1)
print(s.getsockname()[1], flush=True)
c, _ = s.accept(); f = c.makefile("rwb")
def di(t): f.write(t.encode() + b"\r\n"); f.flush()
di("220 correo")
datos = False
for linea in f:
    l = linea.decode("utf-8").rstrip("\r\n")
    if datos:
        if l == ".": datos = False; di("250 recibido")
        else: print(l, flush=True)
        continue
    orden = l.split(" ")[0].upper()
    if orden == "DATA": datos = True; di("354 siga")
    elif orden == "QUIT": di("221 adios"); break
    else: print(l, flush=True); di("250 ok")
)";

// The optional mail unit's notice reaches the mail server as a message with the
// notice's words as its subject and the notice as its body.
TEST(Programacion, ElAvisoPorCorreoLlegaAlServidor)
{
    if (QStandardPaths::findExecutable(QStringLiteral("curl")).isEmpty()) { GTEST_SKIP() << "curl missing"; }
    QProcess correo;
    correo.start(QStringLiteral("python3"), {QStringLiteral("-c"), QLatin1String(ServidorCorreo)});
    ASSERT_TRUE(correo.waitForReadyRead(30000)) << correo.readAllStandardError().constData();
    const int puerto = correo.readLine().trimmed().toInt();
    ASSERT_GT(puerto, 0);

    // The addresses as the unit sets them, with the server on this machine.
    const QString unidad = leer(QStringLiteral("cotizacion-auto-correo@.service"));
    QProcessEnvironment entorno;
    entorno.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    for (const char* v : {"CORREO_DE", "CORREO_PARA"}) {
        const QString valorUnidad = valor(unidad, QStringLiteral("Environment=") + QLatin1String(v));
        ASSERT_FALSE(valorUnidad.isEmpty()) << v;
        entorno.insert(QLatin1String(v), valorUnidad);
    }
    entorno.insert(QStringLiteral("CORREO_SERVIDOR"), QStringLiteral("smtp://127.0.0.1:%1").arg(puerto));
    entorno.insert(QStringLiteral("MONITOR_SERVICE_RESULT"), QStringLiteral("exit-code"));
    entorno.insert(QStringLiteral("MONITOR_EXIT_STATUS"), QStringLiteral("6"));
    QProcess aviso;
    aviso.setProcessEnvironment(entorno);
    aviso.start(QStringLiteral("/bin/sh"), {Carpeta + QStringLiteral("cotizacion-auto-aviso.sh"),
                                            QStringLiteral("--correo"), QStringLiteral("cotizacion-auto.service")});
    ASSERT_TRUE(aviso.waitForFinished(60000));
    EXPECT_EQ(aviso.exitCode(), 0) << aviso.readAllStandardError().constData();
    ASSERT_TRUE(correo.waitForFinished(30000));
    const QString recibido = QString::fromUtf8(correo.readAllStandardOutput());

    EXPECT_TRUE(recibido.contains(QStringLiteral("MAIL FROM:<") + entorno.value(QStringLiteral("CORREO_DE")) + u'>'))
        << qPrintable(recibido);
    EXPECT_TRUE(recibido.contains(QStringLiteral("RCPT TO:<") + entorno.value(QStringLiteral("CORREO_PARA")) + u'>'))
        << qPrintable(recibido);
    const QString asunto = QRegularExpression(QStringLiteral(R"(^Subject: =\?UTF-8\?B\?([A-Za-z0-9+/=]+)\?=$)"),
                                              QRegularExpression::MultilineOption)
                               .match(recibido)
                               .captured(1);
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(asunto.toLatin1())),
              QStringLiteral("Cotización retenida para revisión (cotizacion-auto.service)"))
        << qPrintable(recibido);
    EXPECT_TRUE(
        recibido.contains(QStringLiteral("\nCotización retenida para revisión (cotizacion-auto.service, estado 6)")))
        << qPrintable(recibido);
}

// The cron entry's command, exactly as written, in the bare environment cron
// gives, with nothing made beforehand: the wrapper makes its log folder, exports
// the environment file (launch line and settings) and runs the program. The
// wrapper and the program live in a temporary folder in place of /opt, /etc and
// /var/log; the example's line runs on the embedded database of the same name
// (no SQL Server here), made the documented way.
class CronTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        programa = dir.path() + QStringLiteral("/programa");
        registros = dir.path() + QStringLiteral("/log/cotizacion-auto");
        entorno = dir.path() + QStringLiteral("/cotizacion-auto.env");
        ASSERT_TRUE(QDir().mkpath(programa));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(COTIZACION_EXE_SIN_VENTANAS), programa + QStringLiteral("/cotizacion-auto")));
        QString envoltorio = leer(QStringLiteral("cotizacion-auto-cron.sh"));
        envoltorio.replace(QStringLiteral("/opt/cotizacion"), programa)
            .replace(QStringLiteral("/etc/cotizacion-auto.env"), entorno)
            .replace(QStringLiteral("/var/log/cotizacion-auto"), registros);
        escribir(programa + QStringLiteral("/cotizacion-auto-cron.sh"), envoltorio);
        ASSERT_TRUE(QFile::setPermissions(programa + QStringLiteral("/cotizacion-auto-cron.sh"),
                                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        linea = lineaDelEjemplo();
        linea.remove(QRegularExpression(QStringLiteral("@Server=[^;]*;\\s*")));
        base = QRegularExpression(QStringLiteral("@DbName=([^;]*);")).match(linea).captured(1).trimmed();
        QProcess crear;
        crear.start(programa + QStringLiteral("/cotizacion-auto"), {QStringLiteral("--crear-base"), base});
        ASSERT_TRUE(crear.waitForFinished(60000));
        ASSERT_EQ(crear.exitCode(), 0) << crear.readAllStandardError().constData();
    }

    // The environment file: the example's launch line, the service, the proxy line
    // and, when given, the certificate to trust.
    void escribirEntorno(const QString& url, const QString& lineaProxy, const QString& ca = QString())
    {
        QString texto = QStringLiteral("COTIZACION_LINEALANZAMIENTO=\"%1\"\nCOTIZACION_URLSERVICIO=\"%2\"\n%3\n")
                            .arg(linea, url, lineaProxy);
        if (!ca.isEmpty()) { texto += QStringLiteral("COTIZACION_ARCHIVOCA=\"%1\"\n").arg(ca); }
        escribir(entorno, texto);
    }

    // Runs the cron entry's command (everything after the five time fields and the
    // user) as cron does. Standard error is what cron mails.
    Corrida correrCron()
    {
        QString comando;
        for (const QString& l : leer(QStringLiteral("cotizacion-auto.cron")).split(u'\n')) {
            if (l.isEmpty() || l.startsWith(u'#')) { continue; }
            const QStringList campos = l.split(u' ', Qt::SkipEmptyParts);
            // No variable lines: Debian's cron ignores CRON_TZ.
            EXPECT_GT(campos.size(), 6) << qPrintable(l);
            comando = campos.mid(6).join(u' ');
        }
        EXPECT_FALSE(comando.isEmpty());
        comando.replace(QStringLiteral("/opt/cotizacion"), programa);
        QProcessEnvironment limpio;
        limpio.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        limpio.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
        limpio.insert(QStringLiteral("HOME"), dir.path());
        limpio.insert(QStringLiteral("LOGNAME"), QStringLiteral("cotizacion"));
        limpio.insert(QStringLiteral("DISPLAY"), QStringLiteral(":77"));  // the wrapper drops it
        // Not cron's, but a sanitizer build's: its report must keep its own status.
        const QProcessEnvironment sistema = QProcessEnvironment::systemEnvironment();
        for (const char* v : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
            if (sistema.contains(QLatin1String(v))) {
                limpio.insert(QLatin1String(v), sistema.value(QLatin1String(v)));
            }
        }
        return correrPrograma(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), comando}, limpio, dir.path(), 60000);
    }

    // The output log; every line of it carries the date and time it was written.
    QString salidaLog()
    {
        QFile f(registros + QStringLiteral("/salida.log"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(f.fileName());
        const QString texto = QString::fromUtf8(f.readAll());
        const QRegularExpression fecha(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d \S)"));
        for (const QString& l : texto.split(u'\n', Qt::SkipEmptyParts)) {
            EXPECT_TRUE(fecha.match(l).hasMatch()) << qPrintable(l);
        }
        return texto;
    }

    // A run that did not record: the notice is the one line cron mails, it is in
    // the output log too, and where no system log listens the log says so.
    void comprobarAviso(const Corrida& c, const QString& aviso)
    {
        EXPECT_TRUE(c.error.startsWith(aviso)) << qPrintable(c.error);
        EXPECT_EQ(c.error.count(u'\n'), 1) << qPrintable(c.error);
        const QString texto = salidaLog();
        EXPECT_TRUE(texto.contains(aviso)) << qPrintable(texto);
        if (!QFileInfo::exists(QStringLiteral("/dev/log"))) {
            EXPECT_TRUE(texto.contains(QStringLiteral("no hay /dev/log"))) << qPrintable(texto);
        }
    }

    QTemporaryDir dir;
    QString programa, registros, entorno, linea, base;
};

TEST_F(CronTest, GrabaComoEstaEscrita)
{
    ServidorHttps servidor({{QStringLiteral("/v1/dolares/oficial"), {200, QStringLiteral(R"({"venta": 1060.5})")}},
                            {QStringLiteral("/v1/cotizaciones/eur"), {200, QStringLiteral(R"({"venta": 1234.5})")}},
                            {QStringLiteral("/v1/cotizaciones/brl"), {200, QStringLiteral(R"({"venta": 190.25})")}}});
    // With the example's proxy line, pointed at a local proxy: the cron line must
    // hand the file's settings to the program.
    ProxyPrueba proxy;
    QString lineaProxy =
        QRegularExpression(QStringLiteral("^#(COTIZACION_PROXYSERVICIO=.*)$"), QRegularExpression::MultilineOption)
            .match(leer(QStringLiteral("cotizacion-auto.env.ejemplo")))
            .captured(1);
    ASSERT_FALSE(lineaProxy.isEmpty());
    lineaProxy.replace(QRegularExpression(QStringLiteral("=.*$")), u'=' + proxy.direccion());
    escribirEntorno(servidor.urlBase(), lineaProxy, servidor.archivoCA());

    const Corrida c = correrCron();
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
    EXPECT_EQ(c.error, QString()) << "nothing for cron to mail";
    const QString texto = salidaLog();
    EXPECT_TRUE(texto.contains(QStringLiteral("Cotización grabada"))) << qPrintable(texto);
    EXPECT_TRUE(texto.contains(QStringLiteral("usuario ") + base)) << qPrintable(texto);
    EXPECT_FALSE(QFile::exists(registros + QStringLiteral("/RIZUD.LOG")));
    EXPECT_EQ(proxy.tuneles().size(), 3) << qPrintable(proxy.tuneles().join(u'|'));
}

// The second run finds the dollar 88 % above the first's: the program holds it and
// says how to record it; the wrapper passes that on as a hold, not as a failure.
TEST_F(CronTest, UnPrecioRetenidoSeAvisaComoRetencion)
{
    RutaPrueba dolar;
    dolar.cuerposEnTurno = {QStringLiteral(R"({"venta": 1060.5})"), QStringLiteral(R"({"venta": 2000})")};
    ServidorHttps servidor({{QStringLiteral("/v1/dolares/oficial"), dolar},
                            {QStringLiteral("/v1/cotizaciones/eur"), {200, QStringLiteral(R"({"venta": 1234.5})")}},
                            {QStringLiteral("/v1/cotizaciones/brl"), {200, QStringLiteral(R"({"venta": 190.25})")}}});
    escribirEntorno(servidor.urlBase(), QStringLiteral("COTIZACION_PROXYSERVICIO=directo"), servidor.archivoCA());
    ASSERT_EQ(correrCron().estado, 0);

    const Corrida c = correrCron();
    EXPECT_EQ(c.estado, 6) << qPrintable(c.error);
    comprobarAviso(c, QStringLiteral("Cotización retenida para revisión (estado 6): no se grabó nada."));
    const QString texto = salidaLog();
    // The program's own line, with what to run, is in the log the notice names.
    EXPECT_TRUE(c.error.contains(registros + QStringLiteral("/salida.log"))) << qPrintable(c.error);
    EXPECT_TRUE(texto.contains(QStringLiteral("--aceptar-cotizacion"))) << qPrintable(texto);
    EXPECT_FALSE(texto.contains(QStringLiteral("Falló"))) << qPrintable(texto);
}

// A failure is a failure, with the status that says where it stopped, whether the
// program or the wrapper itself found it.
TEST_F(CronTest, UnFalloSeAvisaConSuEstado)
{
    PuertoCerrado cerrado;
    const QString urlCerrada = QStringLiteral("https://127.0.0.1:%1").arg(cerrado.puerto());
    struct Caso {
        const char* descripcion;
        bool conEntorno;
        int estado;
        const char* aviso;
        const char* causa;  // in the output log
    };
    const Caso casos[] = {
        {"the service does not answer", true, 1, "Falló la grabación de la cotización (estado 1)",
         "conexión rechazada"},
        {"the environment file cannot be read", false, 5, "Falló la grabación de la cotización: no se puede leer ",
         "cotizacion-auto.env"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.descripcion);
        QFile::remove(entorno);
        QFile::remove(registros + QStringLiteral("/salida.log"));
        if (caso.conEntorno) { escribirEntorno(urlCerrada, QStringLiteral("COTIZACION_PROXYSERVICIO=directo")); }
        const Corrida c = correrCron();
        EXPECT_EQ(c.estado, caso.estado) << qPrintable(c.error);
        comprobarAviso(c, QString::fromUtf8(caso.aviso));
        const QString texto = salidaLog();
        EXPECT_TRUE(texto.contains(QString::fromUtf8(caso.causa))) << qPrintable(texto);
        EXPECT_FALSE(texto.contains(QStringLiteral("retenida"))) << qPrintable(texto);
    }
}

}  // namespace
