// The real programs, run as a scheduler runs them: a copy of the executable alone
// in its own folder (its embedded database beside it), no display, the service on
// a local HTTPS server. CotizacionAuto unless a test says otherwise.
#include "app/ayuda_ajustes.h"
#include "app/procedencia.h"
#include "contexto_prueba.h"
#include "support/corrida_programa.h"
#include "support/proxy_prueba.h"
#include "support/servidor_https.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <map>

namespace {

class ProgramaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        exe = dir.path() + QStringLiteral("/CotizacionAuto");
        ASSERT_TRUE(QFile::copy(QStringLiteral(COTIZACION_EXE), exe));
    }

    Corrida correr(const QStringList& argumentos, const ServidorHttps* servidor,
                   const std::map<QString, QString>& variables = {})
    {
        QProcessEnvironment entorno = entornoCorrida(dir.path());
        if (servidor) {
            entorno.insert(QStringLiteral("COTIZACION_URLSERVICIO"), servidor->urlBase());
            entorno.insert(QStringLiteral("COTIZACION_ARCHIVOCA"), servidor->archivoCA());
        }
        for (const auto& [nombre, valor] : variables) { entorno.insert(nombre, valor); }
        return correrPrograma(exe, argumentos, entorno, dir.path(), limiteMs, delante);
    }

    // The texts of a query's first column on an embedded database of the folder.
    QStringList consultar(const QString& base, const QString& sql)
    {
        Contexto ctx(dir.path() + u'/', nullptr, regionalEspanolArgentina());
        ctx.sesion().BaseDatos = base;
        ctx.sesion().Conectar(false, 3, QString(), true, true);
        QStringList textos;
        if (!ctx.sesion().Conectado()) { return {QStringLiteral("(no abre)")}; }
        auto rs = ctx.sesion().AbrirRecordset(sql, nullptr, 0, 1);
        for (; !rs->eof(); rs->moverSiguiente()) { textos << rs->campo(rs->nombresCampos().front()).texto; }
        return textos;
    }

    bool hayRegistroDeErrores() const { return QFile::exists(dir.path() + QStringLiteral("/RIZUD.LOG")); }

    int filas()
    {
        Contexto ctx(dir.path() + u'/', nullptr, regionalEspanolArgentina());
        ctx.sesion().BaseDatos = QStringLiteral("cotizaciones");
        ctx.sesion().Conectar(false, 3, QString(), true, true);
        auto rs = ctx.sesion().AbrirRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM TA_COTIZACION"), nullptr, 0, 1);
        return rs->campo(QStringLiteral("n")).texto.toInt();
    }

    QTemporaryDir dir;
    QString exe;
    // A program that runs the executable (xvfb-run for a display); empty: none.
    QStringList delante;
    int limiteMs = 60000;
};

std::map<QString, RutaPrueba> servicio(int estado, const QString& dolar = QStringLiteral(R"({"venta": 1060.5})"))
{
    return {{QStringLiteral("/v1/dolares/oficial"), {estado, dolar}},
            {QStringLiteral("/v1/cotizaciones/eur"), {estado, QStringLiteral(R"([{"venta": 1234.5}])")}},
            {QStringLiteral("/v1/cotizaciones/brl"), {estado, QStringLiteral(R"({"venta": 190.25})")}}};
}

QByteArray registro(const QString& carpeta)
{
    QFile log(carpeta + QStringLiteral("/RIZUD.LOG"));
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

TEST_F(ProgramaTest, ElModoDesatendidoGrabaYTermina)
{
    ServidorHttps s(servicio(200));
    const Corrida c = correr({QStringLiteral("@DbName=cotizaciones; @Usuario=cotizaciones; @Password=cotizaciones;"),
                              QStringLiteral("@ParametroAdicional=AUTO;")},
                             &s);
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
    EXPECT_TRUE(c.salida.contains(QStringLiteral("Cotización grabada"))) << qPrintable(c.salida);
    EXPECT_TRUE(c.salida.contains(QStringLiteral("dólar 1060.5, euro 1234.5, real 190.25"))) << qPrintable(c.salida);
    EXPECT_EQ(filas(), 1);

    // A second run finds the same prices: it stamps, and records nothing new.
    const Corrida otra = correr({QStringLiteral("@DbName=cotizaciones; @Usuario=cotizaciones; @Password=cotizaciones;"),
                                 QStringLiteral("@ParametroAdicional=AUTO;")},
                                &s);
    EXPECT_EQ(otra.estado, 0) << qPrintable(otra.error);
    EXPECT_TRUE(otra.salida.contains(QStringLiteral("sin cambios"))) << qPrintable(otra.salida);
    EXPECT_EQ(filas(), 1);
}

TEST_F(ProgramaTest, UnServicioQueFallaNoEscribeYDejaElErrorEnElRegistro)
{
    ServidorHttps s(servicio(500));
    const Corrida c = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s);
    EXPECT_EQ(c.estado, 1) << qPrintable(c.error);
    EXPECT_TRUE(c.error.contains(QStringLiteral("dólar"))) << qPrintable(c.error);
    // One line for the scheduler's log: the error, the routine, the address and the
    // cause (after the notice of the built-in cipher key, which is not set here).
    const QString error = QString(c.error).remove(avisoClaveCifradoIncorporada() + u'\n');
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error 20481 en ConsultarCotizacionesWeb: "))) << qPrintable(c.error);
    EXPECT_EQ(error.trimmed().count(u'\n'), 0) << qPrintable(c.error);
    EXPECT_EQ(filas(), 0);
    QFile log(dir.path() + QStringLiteral("/RIZUD.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray contenido = log.readAll();
    EXPECT_TRUE(contenido.contains("500")) << contenido.constData();
    EXPECT_TRUE(contenido.endsWith("\r\n"));
}

TEST_F(ProgramaTest, UnaBaseQueNoAbreTerminaConTresYLoDiceEnErrorYEnElRegistro)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ROTA.sqlite")));  // a folder is no database
    const Corrida c =
        correr({QStringLiteral("@DbName=ROTA; @Password=secreto-de-lanzamiento; @ParametroAdicional=AUTO;")}, nullptr);
    EXPECT_EQ(c.estado, 3);
    const QStringList lineas = c.error.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 1) << qPrintable(c.error);
    for (const QString& parte :
         {QStringLiteral("No se pudo abrir la base de datos"), QStringLiteral("base de datos: ROTA"),
          QStringLiteral("driver: SQLite3"), QStringLiteral("[SQLite]")}) {
        EXPECT_TRUE(lineas[0].contains(parte)) << qPrintable(lineas[0]);
    }
    QFile log(dir.path() + QStringLiteral("/RIZUD.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray contenido = log.readAll();
    EXPECT_EQ(contenido.count("\r\n"), 1);
    EXPECT_TRUE(contenido.contains("Rutina: - IniciarSistema Mensaje El inicio termin")) << contenido.constData();
    EXPECT_TRUE(contenido.contains("base de datos: ROTA; driver: SQLite3")) << contenido.constData();
    EXPECT_FALSE(contenido.contains("secreto") || c.error.contains(QStringLiteral("secreto")));
}

// What a disk error or a stray copy leaves: bytes that are no database.
QByteArray bytesDaniados()
{
    QByteArray bytes;
    for (int i = 0; i < 8192; ++i) { bytes.append(char((i * 7919 + 13) % 251)); }
    return bytes;
}

TEST_F(ProgramaTest, UnaBaseDaniadaTerminaConTresNombrandoElArchivoYLoQueDijoElDriver)
{
    const QString archivo = dir.path() + QStringLiteral("/cotizaciones.sqlite");
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytesDaniados());
    }
    ServidorHttps s(servicio(200));
    const Corrida c = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s);
    EXPECT_EQ(c.estado, 3) << qPrintable(c.error);
    const QStringList lineas = c.error.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 1) << qPrintable(c.error);
    for (const QString& parte :
         {QStringLiteral("\"Conexion con la base de datos\""), QStringLiteral("No se pudo abrir la base de datos"),
          archivo, QStringLiteral("driver: SQLite3"), QStringLiteral("file is not a database")}) {
        EXPECT_TRUE(lineas[0].contains(parte)) << qPrintable(parte) << " en " << qPrintable(lineas[0]);
    }
    QFile log(dir.path() + QStringLiteral("/RIZUD.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray contenido = log.readAll();
    EXPECT_EQ(contenido.count("\r\n"), 1) << contenido.constData();
    EXPECT_TRUE(contenido.contains("file is not a database")) << contenido.constData();
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytesDaniados()) << "the damaged file is left as it was";
}

TEST_F(ProgramaTest, UnaBaseDeEstadisticasDaniadaSeSaltaDiciendoloEnUnaLinea)
{
    const QString archivo = dir.path() + QStringLiteral("/RI_RERIROZAZORI.sqlite");
    {
        QFile f(archivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytesDaniados());
    }
    ServidorHttps s(servicio(200));
    const Corrida c = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s);
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
    EXPECT_EQ(filas(), 1);
    // One line, after the notice of the built-in cipher key (ClaveCifrado is not set here).
    const QStringList lineas =
        QString(c.error).remove(avisoClaveCifradoIncorporada() + u'\n').split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 1) << qPrintable(c.error);
    for (const QString& parte :
         {QStringLiteral("Se sigue sin la base de estadísticas"), archivo, QStringLiteral("file is not a database")}) {
        EXPECT_TRUE(lineas[0].contains(parte)) << qPrintable(parte) << " en " << qPrintable(lineas[0]);
    }
    EXPECT_FALSE(hayRegistroDeErrores()) << "a run that succeeds writes nothing to RIZUD.LOG";
}

TEST_F(ProgramaTest, SinPantallaElModoInteractivoTerminaConUnMensaje)
{
    const Corrida c = correr({}, nullptr);
    EXPECT_EQ(c.estado, 2);
    EXPECT_TRUE(c.error.contains(QStringLiteral("No hay pantalla"))) << qPrintable(c.error);
    EXPECT_TRUE(registro(dir.path()).contains("No hay pantalla"));
}

// A scheduled job may inherit a variable that names a display that is gone: the
// program must run as it does without any display, never abort in Qt.
TEST_F(ProgramaTest, UnaPantallaMuertaCuentaComoNinguna)
{
    ServidorHttps s(servicio(200));
    const std::vector<std::map<QString, QString>> pantallas = {
        {{QStringLiteral("DISPLAY"), QStringLiteral(":77")}},
        {{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-9")},
         {QStringLiteral("XDG_RUNTIME_DIR"), dir.path()}},
        {{QStringLiteral("DISPLAY"), QStringLiteral(":77")},
         {QStringLiteral("WAYLAND_DISPLAY"), dir.path() + QStringLiteral("/nadie")}},
    };
    int grabadas = 0;
    for (const auto& pantalla : pantallas) {
        const QString nombre = pantalla.begin()->first + u'=' + pantalla.begin()->second;
        const Corrida c = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s, pantalla);
        EXPECT_EQ(c.estado, 0) << qPrintable(nombre) << ' ' << qPrintable(c.error);
        if (c.estado == 0 && grabadas++ == 0) {
            EXPECT_TRUE(c.salida.contains(QStringLiteral("Cotización grabada"))) << qPrintable(c.salida);
        }
        const Corrida ventana = correr({}, &s, pantalla);
        EXPECT_EQ(ventana.estado, 2) << qPrintable(nombre) << ' ' << qPrintable(ventana.error);
        EXPECT_TRUE(ventana.error.contains(QStringLiteral("No hay pantalla"))) << qPrintable(ventana.error);
        // The administrator's question gives the same answer, and only by its status.
        const Corrida pregunta = correr({QStringLiteral("--hay-pantalla")}, nullptr, pantalla);
        EXPECT_EQ(pregunta.estado, 2) << qPrintable(nombre);
        EXPECT_EQ(pregunta.salida + pregunta.error, QString()) << qPrintable(nombre);
    }
    EXPECT_EQ(filas(), 1);
}

// A scheduled job with a stale DISPLAY, where nothing listens at the service's
// address: the status of a failed recording and what to check (the address and
// port, or a stopped service that a later run may find up), not the network or
// the display.
TEST_F(ProgramaTest, UnServicioQueNoAtiendeDiceQueRevisarAunConPantallaMuerta)
{
    const Corrida c = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, nullptr,
                             {{QStringLiteral("DISPLAY"), QStringLiteral(":77")},
                              {QStringLiteral("COTIZACION_URLSERVICIO"), QStringLiteral("https://127.0.0.1:1")}});
    EXPECT_EQ(c.estado, 1) << qPrintable(c.error);
    EXPECT_TRUE(c.error.contains(QStringLiteral("conexión rechazada: nada atiende en ese puerto")))
        << qPrintable(c.error);
    EXPECT_TRUE(c.error.contains(QStringLiteral(
        "Revise el ajuste UrlServicio (\"https://127.0.0.1:1\", variable COTIZACION_URLSERVICIO): su servidor y su "
        "puerto; si son los correctos, el servicio está detenido y el próximo intento puede lograrlo.")))
        << qPrintable(c.error);
    EXPECT_FALSE(c.error.contains(QStringLiteral("Revise la red"))) << qPrintable(c.error);
    EXPECT_FALSE(c.error.contains(QStringLiteral("pantalla"))) << qPrintable(c.error);
    EXPECT_EQ(filas(), 0);
}

// The program for schedulers never loads the window toolkit.
TEST_F(ProgramaTest, ElProgramaSinVentanasNoCargaQtGuiNiWidgets)
{
    ASSERT_TRUE(QFile::remove(exe));
    ASSERT_TRUE(QFile::copy(QStringLiteral(COTIZACION_EXE_SIN_VENTANAS), exe));
    ServidorHttps s(servicio(200));
    const Corrida c = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s,
                             {{QStringLiteral("LD_DEBUG"), QStringLiteral("libs")}});
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error.right(2000));
    // The dynamic loader names every library it opens.
    EXPECT_TRUE(c.error.contains(QStringLiteral("libQt6Core"))) << "LD_DEBUG gave no list";
    for (const char* nombre : {"libQt6Gui", "libQt6Widgets"}) {
        EXPECT_FALSE(c.error.contains(QLatin1String(nombre))) << nombre;
    }

    // Asked for the window, it says which program shows it.
    const Corrida ventana = correr({}, &s);
    EXPECT_EQ(ventana.estado, 2);
    EXPECT_TRUE(
        ventana.error.contains(QStringLiteral("cotizacion-auto no tiene ventanas: la ventana de cotizaciones la "
                                              "muestra CotizacionAuto.")))
        << qPrintable(ventana.error);
}

// Each program works copied alone into an empty folder: both record unattended,
// and CotizacionAuto shows its window on a display (still up when the run is
// stopped after a few seconds, where a missing piece would end it at once).
TEST_F(ProgramaTest, CadaProgramaFuncionaCopiadoSoloEnUnaCarpetaVacia)
{
    ServidorHttps s(servicio(200));
    for (const QString& origen : {QStringLiteral(COTIZACION_EXE), QStringLiteral(COTIZACION_EXE_SIN_VENTANAS)}) {
        QTemporaryDir carpeta;
        const QString copia = carpeta.filePath(QFileInfo(origen).fileName());
        ASSERT_TRUE(QFile::copy(origen, copia));
        QProcessEnvironment entorno = entornoCorrida(carpeta.path());
        entorno.insert(QStringLiteral("COTIZACION_URLSERVICIO"), s.urlBase());
        entorno.insert(QStringLiteral("COTIZACION_ARCHIVOCA"), s.archivoCA());
        const Corrida c =
            correrPrograma(copia, {QStringLiteral("@ParametroAdicional=AUTO;")}, entorno, carpeta.path(), limiteMs);
        EXPECT_EQ(c.estado, 0) << qPrintable(origen) << ' ' << qPrintable(c.error);
        EXPECT_TRUE(c.salida.contains(QStringLiteral("Cotización grabada"))) << qPrintable(c.salida);
    }

    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) { GTEST_SKIP() << "xvfb-run missing"; }
    delante = {QStringLiteral("xvfb-run"),      QStringLiteral("-a"),      QStringLiteral("-s"),
               QStringLiteral("-nolisten tcp"), QStringLiteral("timeout"), QStringLiteral("5")};
    const Corrida ventana = correr({}, &s);
    // timeout's status for a program it had to stop.
    EXPECT_EQ(ventana.estado, 124) << qPrintable(ventana.error);
    EXPECT_FALSE(ventana.error.contains(QStringLiteral("pantalla"))) << qPrintable(ventana.error);
    delante.resize(4);  // without timeout
    EXPECT_EQ(correr({QStringLiteral("--hay-pantalla")}, nullptr).estado, 0);
}

// Every library the programs need is a dependency that the system can see: the
// dynamic loader (and so ldd, dpkg-shlibdeps or a bundler) lists libcurl, which
// is linked, not opened by name at run time.
TEST_F(ProgramaTest, LasBibliotecasSonDependenciasVisibles)
{
    if (QStandardPaths::findExecutable(QStringLiteral("readelf")).isEmpty()) { GTEST_SKIP() << "readelf missing"; }
    for (const char* programa : {COTIZACION_EXE, COTIZACION_EXE_SIN_VENTANAS}) {
        SCOPED_TRACE(programa);
        QProcess readelf;
        readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), QString::fromLocal8Bit(programa)});
        ASSERT_TRUE(readelf.waitForFinished(30000));
        const QString dinamica = QString::fromLocal8Bit(readelf.readAllStandardOutput());
        EXPECT_TRUE(dinamica.contains(QStringLiteral("[libcurl.so.4]"))) << qPrintable(dinamica);
    }
}

TEST_F(ProgramaTest, UnaRespuestaDaniadaNoGrabaNingunPrecio)
{
    const struct {
        const char* cuerpo;
        const char* causa;  // part of the message on standard error
    } casos[] = {
        {R"({"venta": 1.060,50, "fecha": "x"})", "JSON"}, {R"({"venta": 1060,50})", "Missing '}'"},
        {R"({"venta": 1060.5, "venta": 2000})", "venta"}, {R"({"compra": 1000, "venta")", "JSON"},
        {R"({"venta": 1060.5}garbage)", "JSON"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuerpo);
        ServidorHttps s(servicio(200, QString::fromUtf8(c.cuerpo)));
        const Corrida r = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s);
        EXPECT_EQ(r.estado, 1) << qPrintable(r.salida);
        EXPECT_TRUE(r.error.contains(QStringLiteral("dólar"))) << qPrintable(r.error);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.causa))) << qPrintable(r.error);
        EXPECT_TRUE(r.error.contains(s.urlBase() + QStringLiteral("/v1/dolares/oficial"))) << qPrintable(r.error);
        EXPECT_EQ(filas(), 0);
    }
}

// A row recorded earlier in the folder's default database, as yesterday's run left it.
void grabarFilaAnterior(const QString& carpeta, const char* dolar)
{
    Contexto ctx(carpeta + u'/', nullptr, regionalEspanolArgentina());
    ctx.sesion().BaseDatos = QStringLiteral("cotizaciones");
    ctx.sesion().Conectar(false, 3, QString(), true, true);
    long filas = 0;
    ctx.sesion().Ejecutar(QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda2, Moneda3, Moneda4, Moneda5) "
                                         "VALUES ('%1 10:00:00', '%2', '1234.5', '190.25', '0')")
                              .arg(QDate::currentDate().addDays(-1).toString(Qt::ISODate), QLatin1String(dolar)),
                          filas);
}

// An answer of the dollar with the given price and, when given, fechaActualizacion.
QString respuestaDolar(const char* venta, const QString& fecha)
{
    return QStringLiteral(R"({"moneda": "USD", "venta": %1%2})")
        .arg(QLatin1String(venta),
             fecha.isNull() ? QString() : QStringLiteral(R"(, "fechaActualizacion": %1)").arg(fecha));
}

// The texts of these runs are those of an Argentine workstation ("25,0 %", "1000,00").
const std::map<QString, QString> EnArgentina = {{QStringLiteral("LANG"), QStringLiteral("es_AR.UTF-8")}};

QString haceDias(int dias)
{
    return u'"' + QDateTime::currentDateTimeUtc().addDays(-dias).toString(Qt::ISODateWithMs) + u'"';
}

// The price checks through the whole unattended run: what is held back (status 6,
// nothing written, one line naming the currency and the setting) and what is not.
TEST_F(ProgramaTest, LosControlesDePrecioRetienenSoloLoSospechoso)
{
    const struct {
        const char* caso;
        const char* anterior;  // the dollar's price recorded yesterday; nullptr: empty table
        const char* venta;
        QString fecha;  // fechaActualizacion as JSON; null: absent
        std::map<QString, QString> variables;
        int estado;
        QStringList dice;  // parts of the line on standard error
    } casos[] = {
        {"respuesta fresca", "1000", "1010", haceDias(0), {}, 0, {}},
        {"antigua por un dia mas que el ajuste",
         "1000",
         "1000",
         haceDias(6),
         {},
         6,
         {QStringLiteral("dólar 1000,00: el servicio la da con fecha"), QStringLiteral("hace 6 días"),
          QStringLiteral("DiasAntiguedadMaxima (\"5\", valor predeterminado)")}},
        {"antigua justo el ajuste", "1000", "1000", haceDias(5), {}, 0, {}},
        {"ajuste de antiguedad cambiado",
         "1000",
         "1000",
         haceDias(2),
         {{QStringLiteral("COTIZACION_DIASANTIGUEDADMAXIMA"), QStringLiteral("1")}},
         6,
         {QStringLiteral("DiasAntiguedadMaxima (\"1\", variable COTIZACION_DIASANTIGUEDADMAXIMA)")}},
        {"sin fechaActualizacion", "1000", "1000", QString(), {}, 0, {}},
        {"fechaActualizacion que no es fecha", "1000", "1000", QStringLiteral(R"("ayer")"), {}, 0, {}},
        {"fechaActualizacion numero", "1000", "1000", QStringLiteral("20260301"), {}, 0, {}},
        {"sube justo el maximo", "1000", "1250", haceDias(0), {}, 0, {}},
        {"sube apenas mas",
         "1000",
         "1250.0001",
         haceDias(0),
         {},
         6,
         {QStringLiteral("dólar 1250,0001: cambió 25,00001 % desde la última grabada (1000,00 del "),
          QStringLiteral("VariacionMaxima (\"25\", valor predeterminado)")}},
        {"baja justo el maximo", "1000", "750", haceDias(0), {}, 0, {}},
        {"baja apenas mas", "1000", "749.9999", haceDias(0), {}, 6, {QStringLiteral("cambió -25,00001 %")}},
        {"maximo con decimales",
         "800",
         "900.0001",
         haceDias(0),
         {{QStringLiteral("COTIZACION_VARIACIONMAXIMA"), QStringLiteral("12.5")}},
         6,
         {QStringLiteral("cambió 12,50001 %"),
          QStringLiteral("VariacionMaxima (\"12.5\", variable COTIZACION_VARIACIONMAXIMA)")}},
        {"primera corrida en una tabla vacia", nullptr, "106050", haceDias(0), {}, 0, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QFile::remove(dir.path() + QStringLiteral("/cotizaciones.sqlite"));
        QFile::remove(dir.path() + QStringLiteral("/RIZUD.LOG"));
        if (c.anterior) { grabarFilaAnterior(dir.path(), c.anterior); }
        const int antes = c.anterior ? 1 : 0;
        ServidorHttps s(servicio(200, respuestaDolar(c.venta, c.fecha)));
        std::map<QString, QString> variables = EnArgentina;
        variables.insert(c.variables.begin(), c.variables.end());
        const Corrida r = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s, variables);
        EXPECT_EQ(r.estado, c.estado) << qPrintable(r.error);
        if (c.estado == 0) {
            EXPECT_TRUE(r.salida.contains(QStringLiteral("Cotización grabada"))) << qPrintable(r.salida);
            EXPECT_EQ(filas(), antes + 1);
            EXPECT_FALSE(hayRegistroDeErrores());
            continue;
        }
        EXPECT_TRUE(r.salida.isEmpty()) << qPrintable(r.salida);
        EXPECT_EQ(filas(), antes);
        EXPECT_EQ(consultar(QStringLiteral("cotizaciones"), QStringLiteral("SELECT COUNT(*) FROM TA_COTIZACION WHERE "
                                                                           "FH_VERIFICACION IS NOT NULL")),
                  QStringList{QStringLiteral("0")});
        // One line, after the notice of the built-in cipher key (ClaveCifrado is not set here).
        const QStringList lineas =
            QString(r.error).remove(avisoClaveCifradoIncorporada() + u'\n').split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(lineas.size(), 1) << qPrintable(r.error);
        EXPECT_TRUE(
            lineas[0].startsWith(QStringLiteral("Cotización retenida para revisión; no se grabó ni se verificó "
                                                "ninguna cotización: ")))
            << qPrintable(lineas[0]);
        EXPECT_TRUE(lineas[0].contains(QStringLiteral("--aceptar-cotizacion"))) << qPrintable(lineas[0]);
        for (const QString& parte : c.dice) { EXPECT_TRUE(lineas[0].contains(parte)) << qPrintable(lineas[0]); }
        EXPECT_EQ(QString::fromLatin1(registro(dir.path())).count(QStringLiteral("\r\n")), 1);
        EXPECT_TRUE(registro(dir.path()).contains("Cotizaci\xf3n retenida para revisi\xf3n"))
            << registro(dir.path()).constData();
    }
}

// A held price is recorded once the administrator accepts it: the hold names the
// exact command, which gives the held prices; the acceptance records them only
// while the service still gives them. The output line and the audit trail say so.
TEST_F(ProgramaTest, AceptarCotizacionGrabaSoloLosPreciosRevisados)
{
    grabarFilaAnterior(dir.path(), "1000");
    ServidorHttps s(servicio(200, respuestaDolar("1550", haceDias(0))));
    const QStringList linea = {QStringLiteral("@DbName=cotizaciones; @Usuario=cotizaciones; @Password=cotizaciones;"),
                               QStringLiteral("@ParametroAdicional=AUTO;")};
    const Corrida retenida = correr(linea, &s, EnArgentina);
    EXPECT_EQ(retenida.estado, 6) << qPrintable(retenida.error);
    EXPECT_TRUE(retenida.error.contains(
        QStringLiteral("grábelos una vez con: %1 --aceptar-cotizacion \"dolar=1550\" \"<la misma línea de "
                       "lanzamiento>\"")
            .arg(exe)))
        << qPrintable(retenida.error);
    EXPECT_EQ(filas(), 1);

    // The service moved on after the review: the new price is held again, naming both.
    {
        ServidorHttps otro(servicio(200, respuestaDolar("2000", haceDias(0))));
        const QStringList aceptar = {QStringLiteral("--aceptar-cotizacion"), QStringLiteral("dolar=1550")};
        const Corrida distinta = correr(aceptar + linea, &otro, EnArgentina);
        EXPECT_EQ(distinta.estado, 6) << qPrintable(distinta.error);
        EXPECT_TRUE(
            distinta.error.contains(QStringLiteral("Los precios aceptados no son los que da ahora el servicio "
                                                   "(dólar: se aceptó 1550 y el servicio da ahora 2000)")))
            << qPrintable(distinta.error);
        EXPECT_TRUE(distinta.error.contains(QStringLiteral("--aceptar-cotizacion \"dolar=2000\"")))
            << qPrintable(distinta.error);
        EXPECT_EQ(filas(), 1);
    }

    const Corrida aceptada = correr(
        QStringList{QStringLiteral("--aceptar-cotizacion"), QStringLiteral("dólar=1550,0")} + linea, &s, EnArgentina);
    EXPECT_EQ(aceptada.estado, 0) << qPrintable(aceptada.error);
    EXPECT_TRUE(aceptada.salida.contains(QStringLiteral("Cotización grabada"))) << qPrintable(aceptada.salida);
    EXPECT_TRUE(aceptada.salida.contains(
        QStringLiteral("dólar 1550, euro 1234.5, real 190.25 (--aceptar-cotizacion: aceptada: dólar cambió 55,0 %)")))
        << qPrintable(aceptada.salida);
    EXPECT_EQ(filas(), 2);
    EXPECT_EQ(
        consultar(QStringLiteral("cotizaciones"),
                  QStringLiteral("SELECT Usuario || '|' || SYSTEMUSER FROM V_MV_CPTEACCIONES")),
        QStringList{QStringLiteral("cotizaciones|Cotización retenida aceptada por cotizaciones: dólar cambió 55,0 %")});

    // Once recorded, the price is the latest one: the next ordinary run stamps it.
    const Corrida siguiente = correr(linea, &s);
    EXPECT_EQ(siguiente.estado, 0) << qPrintable(siguiente.error);
    EXPECT_TRUE(siguiente.salida.contains(QStringLiteral("sin cambios"))) << qPrintable(siguiente.salida);

    // The option needs the reviewed prices and the launch line of an unattended run.
    const QStringList malas[] = {
        {QStringLiteral("--aceptar-cotizacion")},
        {QStringLiteral("--aceptar-cotizacion"), linea[0], linea[1]},
        {QStringLiteral("--aceptar-cotizacion"), QStringLiteral("dolar=0")},
        {QStringLiteral("--aceptar-cotizacion"), QStringLiteral("peso=1")},
        {QStringLiteral("--aceptar-cotizacion"), QStringLiteral("dolar=1550"), linea[0]},
    };
    for (const QStringList& args : malas) {
        const Corrida mal = correr(args, &s);
        EXPECT_EQ(mal.estado, 5) << qPrintable(args.join(u' '));
        EXPECT_TRUE(mal.error.contains(QStringLiteral("--aceptar-cotizacion"))) << qPrintable(mal.error);
    }
    EXPECT_EQ(filas(), 2);
}

// On a scheduled install the launch line lives in the environment file: the hold
// gives the command with that file, and the option run that way (no launch line
// of its own) works on the same database.
TEST_F(ProgramaTest, LaRetencionDeUnaInstalacionProgramadaDaElComandoConSuArchivoDeEntorno)
{
    grabarFilaAnterior(dir.path(), "1000");
    ServidorHttps s(servicio(200, respuestaDolar("2000", haceDias(0))));
    std::map<QString, QString> variables = EnArgentina;
    variables[QStringLiteral("COTIZACION_LINEALANZAMIENTO")] = QStringLiteral(
        "@DbName=cotizaciones; @Usuario=cotizaciones; @Password=cotizaciones; @ParametroAdicional=AUTO;");
    variables[QStringLiteral("COTIZACION_ARCHIVOENTORNO")] = QStringLiteral("/etc/cotizacion-auto.env");
    const Corrida retenida = correr({}, &s, variables);
    EXPECT_EQ(retenida.estado, 6) << qPrintable(retenida.error);
    EXPECT_TRUE(retenida.error.contains(
        QStringLiteral("grábelos una vez con: set -a; . /etc/cotizacion-auto.env; set +a; %1 --aceptar-cotizacion "
                       "\"dolar=2000\"")
            .arg(exe)))
        << qPrintable(retenida.error);
    EXPECT_FALSE(retenida.error.contains(QStringLiteral("Aviso: la variable"))) << qPrintable(retenida.error);

    const Corrida aceptada =
        correr({QStringLiteral("--aceptar-cotizacion"), QStringLiteral("dolar=2000")}, &s, variables);
    EXPECT_EQ(aceptada.estado, 0) << qPrintable(aceptada.error);
    EXPECT_TRUE(aceptada.salida.contains(QStringLiteral("en la base cotizaciones, usuario cotizaciones")))
        << qPrintable(aceptada.salida);
    EXPECT_EQ(filas(), 2);
}

TEST_F(ProgramaTest, UnAjusteDeControlFueraDeRangoSeRechazaNombrandoloYSuOrigen)
{
    ServidorHttps s(servicio(200));
    const struct {
        const char* clave;
        const char* valor;
    } casos[] = {
        {"DiasAntiguedadMaxima", "0"},     {"DiasAntiguedadMaxima", "61"}, {"DiasAntiguedadMaxima", "2.5"},
        {"DiasAntiguedadMaxima", "cinco"}, {"VariacionMaxima", "0.99"},    {"VariacionMaxima", "1000.01"},
        {"VariacionMaxima", "25.001"},     {"VariacionMaxima", "25,5"},    {"VariacionMaxima", "-25"},
        {"VariacionMaxima", "1e2"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.clave) + '=' + c.valor);
        const QString variable = QStringLiteral("COTIZACION_") + QString::fromLatin1(c.clave).toUpper();
        const Corrida r =
            correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s, {{variable, QString::fromLatin1(c.valor)}});
        EXPECT_EQ(r.estado, 5);
        EXPECT_TRUE(r.error.contains(QStringLiteral("El ajuste %1 (\"%2\", variable %3) no es válido: ")
                                         .arg(QLatin1String(c.clave), QLatin1String(c.valor), variable)))
            << qPrintable(r.error);
    }
    EXPECT_EQ(s.estadisticas().peticiones, 0);
    EXPECT_EQ(filas(), 0);
}

TEST_F(ProgramaTest, UnTiempoDeEsperaNoValidoSeRechazaNombrandoElAjuste)
{
    ServidorHttps s(servicio(200));
    for (const char* valor : {"-1", "0", "abc", "2.5", "0x10", "2147483647", "301", "1e2"}) {
        SCOPED_TRACE(valor);
        const Corrida r = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s,
                                 {{QStringLiteral("COTIZACION_TIEMPOESPERAWEB"), QString::fromLatin1(valor)}});
        EXPECT_EQ(r.estado, 5);
        const QString esperado =
            QStringLiteral(
                "El ajuste TiempoEsperaWeb (\"%1\", variable COTIZACION_TIEMPOESPERAWEB) no es válido: "
                "debe ser un número entero de segundos entre 1 y 300")
                .arg(QLatin1String(valor));
        EXPECT_TRUE(r.error.contains(esperado)) << qPrintable(r.error);
        EXPECT_TRUE(registro(dir.path()).contains(QStringLiteral("\"%1\"").arg(QLatin1String(valor)).toLatin1()));
    }
    EXPECT_EQ(s.estadisticas().peticiones, 0);
    EXPECT_EQ(filas(), 0);
}

// The requests go through the environment's proxy or the setting's (which wins),
// around it with "directo" or no_proxy; the proxy's credentials are used and never
// shown; a failure names the proxy and where it was set.
TEST_F(ProgramaTest, ElProxyDelEntornoODelAjusteSeUsaYSeNombraSinCredenciales)
{
    ServidorHttps s(servicio(200));
    ProxyPrueba abierto;
    ProxyPrueba conClave(QStringLiteral("ana"), QStringLiteral("s3cr3t0"));
    PuertoCerrado cerrado;
    const QString nadie = QStringLiteral("http://127.0.0.1:%1").arg(cerrado.puerto());
    const QString conCredenciales = QStringLiteral("http://ana:s3cr3t0@127.0.0.1:%1").arg(conClave.puerto());
    const QString malaClave = QStringLiteral("http://ana:otra0clave@127.0.0.1:%1").arg(conClave.puerto());
    const QString proxy = QStringLiteral("COTIZACION_PROXYSERVICIO");
    const struct {
        const char* caso;
        std::map<QString, QString> variables;
        ProxyPrueba* tunel;  // the proxy that must carry the requests; null: no proxy may see them
        int estado;
        QStringList dice;
    } casos[] = {
        {"https_proxy", {{"https_proxy", abierto.direccion()}}, &abierto, 0, {}},
        {"HTTPS_PROXY", {{"HTTPS_PROXY", abierto.direccion()}}, &abierto, 0, {}},
        {"all_proxy", {{"all_proxy", abierto.direccion()}}, &abierto, 0, {}},
        {"ProxyServicio gana al entorno", {{"https_proxy", nadie}, {proxy, abierto.direccion()}}, &abierto, 0, {}},
        {"directo", {{"https_proxy", abierto.direccion()}, {proxy, "directo"}}, nullptr, 0, {}},
        {"no_proxy", {{"https_proxy", abierto.direccion()}, {"no_proxy", "127.0.0.1"}}, nullptr, 0, {}},
        {"credenciales del ajuste", {{proxy, conCredenciales}}, &conClave, 0, {}},
        {"credenciales del entorno", {{"https_proxy", conCredenciales}}, &conClave, 0, {}},
        {"407 sin credenciales",
         {{proxy, conClave.direccion()}},
         nullptr,
         1,
         {"el proxy pide autenticación (estado 407)", "El proxy pide usuario y clave",
          QStringLiteral("ajuste ProxyServicio (\"%1\", variable COTIZACION_PROXYSERVICIO)")
              .arg(conClave.direccion())}},
        {"407 con otra clave",
         {{"https_proxy", malaClave}},
         nullptr,
         1,
         {"el proxy no aceptó el usuario y la clave (estado 407)", "El proxy no aceptó el usuario y la clave indicados",
          QStringLiteral("el proxy \"http://127.0.0.1:%1\" (variable https_proxy)").arg(conClave.puerto())}},
        {"un proxy que no escucha",
         {{"https_proxy", nadie}},
         nullptr,
         1,
         {QStringLiteral("el proxy \"%1\" (variable https_proxy)").arg(nadie)}},
    };
    const QString destino = QStringLiteral("127.0.0.1:%1").arg(s.puerto());
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const qsizetype antesAbierto = abierto.tuneles().size(), antesConClave = conClave.tuneles().size();
        const int antes = s.estadisticas().peticiones;
        const Corrida r = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s, c.variables);
        EXPECT_EQ(r.estado, c.estado) << qPrintable(r.error);
        for (const QString& parte : c.dice) EXPECT_TRUE(r.error.contains(parte)) << qPrintable(r.error);
        for (const QString& secreto : {QStringLiteral("s3cr3t0"), QStringLiteral("otra0clave")}) {
            EXPECT_FALSE(r.error.contains(secreto)) << qPrintable(r.error);
            EXPECT_FALSE(registro(dir.path()).contains(secreto.toLatin1()));
        }
        EXPECT_EQ(s.estadisticas().peticiones - antes, c.estado == 0 ? 3 : 0);
        const QStringList nuevosAbierto = abierto.tuneles().mid(antesAbierto);
        const QStringList nuevosConClave = conClave.tuneles().mid(antesConClave);
        if (c.tunel == nullptr) {
            EXPECT_TRUE(nuevosAbierto.isEmpty()) << qPrintable(nuevosAbierto.join(u'|'));
            for (const QString& t : nuevosConClave) EXPECT_TRUE(t.endsWith(QStringLiteral(" 407"))) << qPrintable(t);
            continue;
        }
        const QStringList nuevos = c.tunel == &abierto ? nuevosAbierto : nuevosConClave;
        EXPECT_FALSE(nuevos.isEmpty());
        for (const QString& t : nuevos)
            EXPECT_TRUE(t.startsWith(destino + u' ') && t.endsWith(QStringLiteral(" 200"))) << qPrintable(t);
    }
}

// ArchivoCA is looked at with the other settings: anything but a regular file
// that can be read ends the run at once (a FIFO never holds it), before any request.
TEST_F(ProgramaTest, UnArchivoCAQueNoSePuedeLeerTerminaConCincoSinPedirNada)
{
    ServidorHttps s(servicio(200));
    const QString fifo = dir.path() + QStringLiteral("/certificados.fifo");
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    const QString carpeta = dir.path() + QStringLiteral("/certificados");
    ASSERT_TRUE(QDir().mkpath(carpeta));
    for (const QString& valor : {fifo, carpeta, dir.path() + QStringLiteral("/no-existe.pem")}) {
        SCOPED_TRACE(valor.toStdString());
        const Corrida r = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s,
                                 {{QStringLiteral("COTIZACION_ARCHIVOCA"), valor}});
        EXPECT_EQ(r.estado, 5);
        const QString esperado =
            QStringLiteral("El ajuste ArchivoCA (\"%1\", variable COTIZACION_ARCHIVOCA) no es válido").arg(valor);
        EXPECT_TRUE(r.error.contains(esperado)) << qPrintable(r.error);
        EXPECT_TRUE(registro(dir.path()).contains(valor.toLocal8Bit()));
    }
    EXPECT_EQ(s.estadisticas().peticiones, 0);
    EXPECT_EQ(filas(), 0);
}

TEST_F(ProgramaTest, UnaBaseConNombreQueNoExisteSeRechazaYSeCreaSoloAPedido)
{
    ServidorHttps s(servicio(200));
    const QString archivo = dir.path() + QStringLiteral("/EMPRSA.sqlite");
    const Corrida rechazada =
        correr({QStringLiteral("@DbName=EMPRSA;"), QStringLiteral("@ParametroAdicional=AUTO;")}, &s);
    EXPECT_EQ(rechazada.estado, 3) << qPrintable(rechazada.error);
    // Nothing was created, whatever the public prices asked for meanwhile.
    EXPECT_FALSE(QFile::exists(archivo));

    const Corrida creada = correr({QStringLiteral("--crear-base"), QStringLiteral("EMPRSA")}, nullptr);
    EXPECT_EQ(creada.estado, 0) << qPrintable(creada.error);
    EXPECT_TRUE(creada.salida.contains(archivo)) << qPrintable(creada.salida);
    EXPECT_TRUE(QFile::exists(archivo));

    const Corrida otraVez = correr({QStringLiteral("--crear-base"), QStringLiteral("EMPRSA")}, nullptr);
    EXPECT_EQ(otraVez.estado, 5);
    EXPECT_TRUE(otraVez.error.contains(QStringLiteral("ya existe"))) << qPrintable(otraVez.error);

    const Corrida grabada = correr({QStringLiteral("@DbName=EMPRSA; @Usuario=EMPRSA; @Password=EMPRSA;"),
                                    QStringLiteral("@ParametroAdicional=AUTO;")},
                                   &s);
    EXPECT_EQ(grabada.estado, 0) << qPrintable(grabada.error);
    EXPECT_TRUE(grabada.salida.contains(QStringLiteral("Cotización grabada"))) << qPrintable(grabada.salida);
}

// Every option works where the scheduled run works: without a launch line of its
// own it takes COTIZACION_LINEALANZAMIENTO, names the database it used, and never
// makes an empty default database in place of the company's.
TEST_F(ProgramaTest, LasOpcionesSinLineaUsanLaDelEntornoYNuncaCreanUnaBase)
{
    ServidorHttps s(servicio(200));
    const QString predeterminada = dir.path() + QStringLiteral("/cotizaciones.sqlite");
    const QStringList manual = {QStringLiteral("--grabar-cotizacion"),
                                QStringLiteral("dolar=1060,5; euro=1234,5; real=190,25")};
    const QStringList opciones[] = {{QStringLiteral("--historial")}, {QStringLiteral("--consultar")}, manual};
    for (const QStringList& opcion : opciones) {
        SCOPED_TRACE(qPrintable(opcion.front()));
        const Corrida sinBase = correr(opcion, &s);
        EXPECT_EQ(sinBase.estado, 3) << qPrintable(sinBase.error);
        EXPECT_TRUE(sinBase.error.contains(QStringLiteral("No existe la base de datos \"cotizaciones\"")))
            << qPrintable(sinBase.error);
        EXPECT_FALSE(QFile::exists(predeterminada));
    }

    ASSERT_EQ(correr({QStringLiteral("--crear-base"), QStringLiteral("EMPRESA")}, nullptr).estado, 0);
    std::map<QString, QString> instalacion = EnArgentina;
    instalacion[QStringLiteral("COTIZACION_LINEALANZAMIENTO")] =
        QStringLiteral("@DbName=EMPRESA; @Usuario=EMPRESA; @Password=EMPRESA; @ParametroAdicional=AUTO;");

    const Corrida grabada = correr(manual, &s, instalacion);
    EXPECT_EQ(grabada.estado, 0) << qPrintable(grabada.error);
    EXPECT_TRUE(grabada.salida.contains(QStringLiteral("en la base EMPRESA, usuario EMPRESA")))
        << qPrintable(grabada.salida);
    const Corrida historial = correr({QStringLiteral("--historial"), QStringLiteral("2")}, &s, instalacion);
    EXPECT_EQ(historial.estado, 0) << qPrintable(historial.error);
    EXPECT_TRUE(historial.salida.startsWith(QStringLiteral("Historial de la base EMPRESA, usuario EMPRESA:\n")))
        << qPrintable(historial.salida);
    EXPECT_TRUE(historial.salida.contains(QStringLiteral("1060,50"))) << qPrintable(historial.salida);
    const Corrida consulta = correr({QStringLiteral("--consultar")}, &s, instalacion);
    EXPECT_EQ(consulta.estado, 0) << qPrintable(consulta.error);
    EXPECT_TRUE(consulta.salida.contains(QStringLiteral("Última cotización de hoy en la base EMPRESA")))
        << qPrintable(consulta.salida);
    EXPECT_TRUE(consulta.salida.contains(QStringLiteral("solo verificaría"))) << qPrintable(consulta.salida);
    EXPECT_FALSE(QFile::exists(predeterminada));
    EXPECT_EQ(consultar(QStringLiteral("EMPRESA"), QStringLiteral("SELECT COUNT(*) FROM TA_COTIZACION")),
              QStringList{QStringLiteral("1")});
}

// A scheduled run that replaces a rate typed by hand today says so, on its line
// and in the log; a run that only stamps it says nothing of the kind.
TEST_F(ProgramaTest, ElReemplazoDeUnaCotizacionManualSeDice)
{
    const QStringList linea = {QStringLiteral("@DbName=cotizaciones; @Usuario=cotizaciones; @Password=cotizaciones;"),
                               QStringLiteral("@ParametroAdicional=AUTO;")};
    ServidorHttps s(servicio(200));
    ASSERT_EQ(correr({QStringLiteral("--crear-base"), QStringLiteral("cotizaciones")}, nullptr).estado, 0);
    const Corrida igual = correr(
        QStringList{QStringLiteral("--grabar-cotizacion"), QStringLiteral("dolar=1060.5; euro=1234.5; real=190.25")} +
            linea,
        &s, EnArgentina);
    ASSERT_EQ(igual.estado, 0) << qPrintable(igual.error);
    const Corrida verificada = correr(linea, &s, EnArgentina);
    EXPECT_TRUE(verificada.salida.contains(QStringLiteral("sin cambios"))) << qPrintable(verificada.salida);
    EXPECT_FALSE(verificada.salida.contains(QStringLiteral("a mano"))) << qPrintable(verificada.salida);

    const Corrida distinta = correr(
        QStringList{QStringLiteral("--grabar-cotizacion"), QStringLiteral("dolar=1061; euro=1234.5; real=190.25")} +
            linea,
        &s, EnArgentina);
    ASSERT_EQ(distinta.estado, 0) << qPrintable(distinta.error);
    const Corrida reemplazo = correr(linea, &s, EnArgentina);
    EXPECT_EQ(reemplazo.estado, 0) << qPrintable(reemplazo.error);
    EXPECT_TRUE(reemplazo.salida.contains(QStringLiteral("Cotización grabada el"))) << qPrintable(reemplazo.salida);
    EXPECT_TRUE(
        reemplazo.salida.contains(QStringLiteral("(reemplaza la cotización de hoy grabada a mano por cotizaciones)")))
        << qPrintable(reemplazo.salida);
    EXPECT_TRUE(registro(dir.path()).contains("reemplaza la cotizaci\xf3n de hoy grabada a mano por cotizaciones"))
        << registro(dir.path()).constData();
}

TEST_F(ProgramaTest, VariasCorridasALaVezGrabanUnaSolaFila)
{
    ServidorHttps s(servicio(200));
    // The file exists before the runs start, as on a working installation.
    ASSERT_EQ(filas(), 0);
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) { entorno.remove(QLatin1String(v)); }
    entorno.insert(QStringLiteral("TEMP"), dir.path());
    entorno.insert(QStringLiteral("TMP"), dir.path());
    entorno.insert(QStringLiteral("COTIZACION_URLSERVICIO"), s.urlBase());
    entorno.insert(QStringLiteral("COTIZACION_ARCHIVOCA"), s.archivoCA());
    constexpr int Corridas = 6;
    std::vector<std::unique_ptr<QProcess>> procesos;
    for (int i = 0; i < Corridas; ++i) {
        auto proceso = std::make_unique<QProcess>();
        proceso->setProcessEnvironment(entorno);
        proceso->setWorkingDirectory(dir.path());
        proceso->start(exe, {QStringLiteral("@ParametroAdicional=AUTO;")});
        procesos.push_back(std::move(proceso));
    }
    int grabadas = 0, sinCambios = 0;
    for (auto& proceso : procesos) {
        ASSERT_TRUE(proceso->waitForFinished(120000));
        const QString salida = QString::fromUtf8(proceso->readAllStandardOutput());
        EXPECT_EQ(proceso->exitCode(), 0) << qPrintable(QString::fromUtf8(proceso->readAllStandardError()));
        grabadas += salida.contains(QStringLiteral("Cotización grabada")) ? 1 : 0;
        sinCambios += salida.contains(QStringLiteral("sin cambios")) ? 1 : 0;
    }
    EXPECT_EQ(filas(), 1);
    EXPECT_EQ(grabadas, 1);
    EXPECT_EQ(sinCambios, Corridas - 1);
}

// The whole start-up on a named embedded database made the documented way: the
// database login with the launch line's marker passes, the access log gets its
// row, the catalogue and the statistics key are written, and a run that
// succeeds leaves nothing in the error log.
TEST_F(ProgramaTest, ElInicioCompletoEnUnaBaseConNombre)
{
    ServidorHttps s(servicio(200));
    ASSERT_EQ(correr({QStringLiteral("--crear-base"), QStringLiteral("EMPRESA")}, nullptr).estado, 0);
    const Corrida c =
        correr({QStringLiteral("@DbName=EMPRESA; @Usuario=EMPRESA; @Password=EMPRESA; @ParametroAdicional=AUTO;")}, &s);
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
    EXPECT_TRUE(c.salida.contains(QStringLiteral(" en la base EMPRESA, usuario EMPRESA: dólar 1060.5")))
        << qPrintable(c.salida);
    // Nothing: no stored password was deciphered, so not even the built-in key's notice.
    EXPECT_TRUE(c.error.isEmpty()) << qPrintable(c.error);
    EXPECT_FALSE(hayRegistroDeErrores());

    EXPECT_EQ(consultar(QStringLiteral("EMPRESA"),
                        QStringLiteral("SELECT Usuario || '|' || Tarea || '|' || Formulario FROM Control_Acceso")),
              QStringList{QStringLiteral("EMPRESA|COTIZACIONAUTO|COTIZACIONAUTO")});
    EXPECT_EQ(consultar(QStringLiteral("EMPRESA"), QStringLiteral("SELECT COUNT(*) FROM TA_COTIZACION")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(QFileInfo(dir.path() + QStringLiteral("/consultas.kvx")).size(), 13222);
    EXPECT_EQ(consultar(QStringLiteral("RI_RERIROZAZORI"),
                        QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'")),
              QStringList{QStringLiteral("0")});
}

// The database's name in another letter case is the same database, and the file's
// name given to --crear-base makes the database of that name.
TEST_F(ProgramaTest, ElNombreDeLaBaseNoDistingueMayusculasNiLleva_sqlite)
{
    ServidorHttps s(servicio(200));
    const Corrida creada = correr({QStringLiteral("--crear-base"), QStringLiteral("EMPRESA.sqlite")}, nullptr);
    EXPECT_EQ(creada.estado, 0) << qPrintable(creada.error);
    EXPECT_EQ(correr({QStringLiteral("--crear-base"), QStringLiteral("empresa")}, nullptr).estado, 5);
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.sqlite")}, QDir::Files),
              QStringList{QStringLiteral("EMPRESA.sqlite")});
    const Corrida c =
        correr({QStringLiteral("@DbName=empresa; @Usuario=empresa; @Password=empresa; @ParametroAdicional=AUTO;")}, &s);
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
    EXPECT_EQ(consultar(QStringLiteral("EMPRESA"), QStringLiteral("SELECT COUNT(*) FROM TA_COTIZACION")),
              QStringList{QStringLiteral("1")});
}

// A scheduled run whose user does not pass, with nobody at the screen, ends at
// once with its own status and says why; it never waits for the dialog.
TEST_F(ProgramaTest, UnUsuarioQueNoPasaSinPantallaTerminaEnSeguida)
{
    ServidorHttps s(servicio(200));
    ASSERT_EQ(correr({QStringLiteral("--crear-base"), QStringLiteral("EMPRESA")}, nullptr).estado, 0);
    const Corrida c =
        correr({QStringLiteral("@DbName=EMPRESA; @Usuario=ANA; @Password=mala-clave; @ParametroAdicional=AUTO;")}, &s);
    EXPECT_EQ(c.estado, 4);
    EXPECT_TRUE(c.error.contains(QStringLiteral("El usuario o clave en la base de datos es incorrecto!")))
        << qPrintable(c.error);
    EXPECT_TRUE(c.error.contains(QStringLiteral("nadie puede responder el diálogo de acceso"))) << qPrintable(c.error);
    // The box's two lines reach standard error as one: one line per box, one for the end.
    EXPECT_TRUE(c.error.contains(
        QStringLiteral("Atencion!: El usuario o clave en la base de datos es incorrecto! Intentelo nuevamente\n")))
        << qPrintable(c.error);
    EXPECT_FALSE(c.error.contains(u'\r'));
    EXPECT_FALSE(c.error.contains(QStringLiteral("mala-clave")));
    EXPECT_TRUE(hayRegistroDeErrores());
    // The public prices may have been asked for while the start-up ran; nothing is written.
    EXPECT_EQ(consultar(QStringLiteral("EMPRESA"), QStringLiteral("SELECT COUNT(*) FROM TA_COTIZACION")),
              QStringList{QStringLiteral("0")});
    EXPECT_EQ(consultar(QStringLiteral("EMPRESA"), QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")),
              QStringList{QStringLiteral("0")});

    // The database's own name typed as user with any other password does not pass either.
    const Corrida otra =
        correr({QStringLiteral("@DbName=EMPRESA; @Usuario=EMPRESA; @Password=otra; @ParametroAdicional=AUTO;")}, &s);
    EXPECT_EQ(otra.estado, 4);
}

// The prices are asked for while the start-up runs; a start-up that does not pass
// ends with its own status and message at once, whatever the service is doing,
// and a failure of the service is reported only by a run whose start-up passed.
TEST_F(ProgramaTest, UnInicioQueNoPasaNoEsperaAlServicioNiInformaSuFallo)
{
    RutaPrueba colgada;
    colgada.colgada = true;
    ServidorHttps lento({{QStringLiteral("/v1/dolares/oficial"), colgada},
                         {QStringLiteral("/v1/cotizaciones/eur"), colgada},
                         {QStringLiteral("/v1/cotizaciones/brl"), colgada}});
    PuertoCerrado cerrado;
    ServidorHttps bueno(servicio(200));
    // A run that waited for the silent service would outlast the test's limit.
    limiteMs = 30000;
    const std::map<QString, QString> esperaLarga = {
        {QStringLiteral("COTIZACION_TIEMPOESPERAWEB"), QStringLiteral("120")}};
    const QString clave =
        QStringLiteral("@DbName=cotizaciones; @Usuario=cotizaciones; @Password=%1; @ParametroAdicional=AUTO;");
    const struct {
        const char* nombre;
        const ServidorHttps* servidor;
        QString url;
        QString password;
        int estado;
        const char* mensaje;
    } casos[] = {
        {"servicio que no responde, clave mala", &lento, QString(), QStringLiteral("mala"), 4,
         "El usuario o clave en la base de datos es incorrecto!"},
        {"servicio apagado, clave mala", nullptr, QStringLiteral("https://127.0.0.1:%1").arg(cerrado.puerto()),
         QStringLiteral("mala"), 4, "El usuario o clave en la base de datos es incorrecto!"},
        {"servicio apagado, clave buena", nullptr, QStringLiteral("https://127.0.0.1:%1").arg(cerrado.puerto()),
         QStringLiteral("cotizaciones"), 1, "Error 20481 en ConsultarCotizacionesWeb: "},
        {"servicio bueno, clave buena", &bueno, QString(), QStringLiteral("cotizaciones"), 0, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::map<QString, QString> variables = esperaLarga;
        if (!c.url.isEmpty()) { variables[QStringLiteral("COTIZACION_URLSERVICIO")] = c.url; }
        const Corrida r = correr({clave.arg(c.password)}, c.servidor, variables);
        EXPECT_EQ(r.estado, c.estado) << qPrintable(r.error);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.mensaje))) << qPrintable(r.error);
        if (c.estado == 4) {
            EXPECT_FALSE(r.error.contains(QStringLiteral("ConsultarCotizacionesWeb"))) << qPrintable(r.error);
            EXPECT_FALSE(registro(dir.path()).contains("ConsultarCotizacionesWeb"));
        }
    }
    EXPECT_EQ(filas(), 1);
}

// A display that answers changes nothing for a scheduled run (a user's crontab, a
// task run while somebody is logged on): no box and no dialog waits for a click,
// the run says why on standard error and ends with its status.
TEST_F(ProgramaTest, ConPantallaElModoDesatendidoNoEsperaANadie)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) { GTEST_SKIP() << "xvfb-run missing"; }
    delante = {QStringLiteral("xvfb-run"), QStringLiteral("-a"), QStringLiteral("-s"), QStringLiteral("-nolisten tcp")};
    limiteMs = 30000;
    ServidorHttps s(servicio(200));
    const Corrida clave = correr(
        {QStringLiteral("@DbName=cotizaciones; @Usuario=cotizaciones; @Password=mala; @ParametroAdicional=AUTO;")}, &s);
    EXPECT_EQ(clave.estado, 4) << qPrintable(clave.error);
    EXPECT_TRUE(clave.error.contains(QStringLiteral("El usuario o clave en la base de datos es incorrecto!")))
        << qPrintable(clave.error);

    const Corrida servicioMuerto =
        correr({QStringLiteral("@ParametroAdicional=AUTO;")}, nullptr,
               {{QStringLiteral("COTIZACION_URLSERVICIO"), QStringLiteral("https://127.0.0.1:9")}});
    EXPECT_EQ(servicioMuerto.estado, 1) << qPrintable(servicioMuerto.error);
    EXPECT_TRUE(servicioMuerto.error.contains(QStringLiteral("Error 20481 en ConsultarCotizacionesWeb: ")))
        << qPrintable(servicioMuerto.error);
    EXPECT_EQ(filas(), 0);
}

// An answer holding terminal controls (clear the screen, set the title, BEL, NUL)
// reaches standard error and the log escaped: nothing is obeyed, nothing is cut.
TEST_F(ProgramaTest, LosControlesDeUnaRespuestaSeMuestranEscapados)
{
    const QString hostil = QStringLiteral(R"({"venta": 1060.5, "b": tru)") + QStringLiteral("]0;titulo[2J") +
                           QChar(0) + QStringLiteral("resto}");
    ServidorHttps s(servicio(200, hostil));
    const Corrida c = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s);
    EXPECT_EQ(c.estado, 1);
    EXPECT_TRUE(c.error.contains(QStringLiteral("\\x1b]0;titulo\\x07\\x1b[2J\\0resto"))) << qPrintable(c.error);
    EXPECT_TRUE(c.error.contains(QStringLiteral("No se grabó ninguna cotización."))) << qPrintable(c.error);
    // One line, after the notice of the built-in cipher key (ClaveCifrado is not set here).
    EXPECT_EQ(QString(c.error).remove(avisoClaveCifradoIncorporada() + u'\n').trimmed().count(u'\n'), 0)
        << qPrintable(c.error);
    const QByteArray log = registro(dir.path());
    EXPECT_TRUE(log.contains("No se grab")) << log.constData();
    for (const QByteArray& texto : {c.error.toUtf8(), log}) {
        for (const char b : texto) {
            const auto u = static_cast<unsigned char>(b);
            EXPECT_TRUE(u >= 0x20 || b == '\r' || b == '\n') << "raw control byte " << int(u);
        }
    }
}

// A mistyped option is no launch line: the usage, status 5, and nothing else runs
// (no database made, no access-log row).
TEST_F(ProgramaTest, UnaOpcionDesconocidaNoArrancaElPrograma)
{
    for (const QStringList& args :
         {QStringList{QStringLiteral("--crear-base")}, QStringList{QStringLiteral("-h")},
          QStringList{QStringLiteral("-V")}, QStringList{QStringLiteral("--version"), QStringLiteral("extra")}}) {
        SCOPED_TRACE(qPrintable(args.join(u' ')));
        const Corrida c = correr(args, nullptr);
        EXPECT_EQ(c.estado, 5);
        EXPECT_TRUE(c.error.contains(QStringLiteral("Uso:"))) << qPrintable(c.error);
        EXPECT_TRUE(c.salida.isEmpty()) << qPrintable(c.salida);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.sqlite")}, QDir::Files).isEmpty());
}

// Run by a user who cannot write the program's folder, the run names the database
// file and what must be writable, and ends as a session that cannot be opened.
TEST_F(ProgramaTest, UnaInstalacionDeSoloLecturaNombraElArchivo)
{
    ServidorHttps s(servicio(200));
    ASSERT_EQ(correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s).estado, 0);
    const QFileDevice::Permissions soloLectura =
        QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const QFileDevice::Permissions recorrer = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    for (const QString& base : {QStringLiteral("cotizaciones.sqlite"), QStringLiteral("RI_RERIROZAZORI.sqlite")}) {
        ASSERT_TRUE(QFile::setPermissions(dir.filePath(base), soloLectura));
    }
    ASSERT_TRUE(QFile::setPermissions(dir.path(), soloLectura | recorrer));
    // root writes anyway: the run is then made as the user nobody.
    if (geteuid() == 0) {
        delante = {QStringLiteral("setpriv"), QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                   QStringLiteral("--clear-groups")};
    }
    // No service: the run ends at the database, before any request.
    const Corrida c = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, nullptr);
    QFile::setPermissions(dir.path(), soloLectura | recorrer | QFileDevice::WriteOwner);
    EXPECT_EQ(c.estado, 3) << qPrintable(c.error);
    EXPECT_TRUE(c.error.contains(QStringLiteral("La base de datos %1 no se puede escribir")
                                     .arg(dir.filePath(QStringLiteral("cotizaciones.sqlite")))))
        << qPrintable(c.error);
    EXPECT_TRUE(c.error.contains(QStringLiteral("el archivo y su carpeta %1").arg(dir.path()))) << qPrintable(c.error);
}

// A mistyped variable is named with the setting meant, and the run goes on.
TEST_F(ProgramaTest, UnaVariableMalEscritaSeAvisaYLaCorridaSigue)
{
    ServidorHttps s(servicio(200));
    const Corrida c = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s,
                             {{QStringLiteral("COTIZACION_URL_SERVICIO"), QStringLiteral("https://otro.example")}});
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
    EXPECT_EQ(c.error,
              QStringLiteral("Aviso: la variable COTIZACION_URL_SERVICIO no es un ajuste conocido y no se usa; "
                             "¿quiso decir COTIZACION_URLSERVICIO?\n"));
}

// Every way the program ends has its status, as the README's table says.
TEST_F(ProgramaTest, CadaFinTieneSuEstado)
{
    ServidorHttps bien(servicio(200));
    ServidorHttps mal(servicio(500));
    ServidorHttps antigua(
        servicio(200, QStringLiteral(R"({"venta": 1060.5, "fechaActualizacion": "2000-01-03T15:00:00Z"})")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("ROTA.sqlite")));
    const struct {
        const char* caso;
        QStringList argumentos;
        const ServidorHttps* servidor;
        std::map<QString, QString> variables;
        int estado;
    } casos[] = {
        {"grabada", {QStringLiteral("@ParametroAdicional=AUTO;")}, &bien, {}, 0},
        {"--help", {QStringLiteral("--help")}, nullptr, {}, 0},
        {"--version", {QStringLiteral("--version")}, nullptr, {}, 0},
        {"el servicio falla", {QStringLiteral("@ParametroAdicional=AUTO;")}, &mal, {}, 1},
        {"ventana sin pantalla", {}, &bien, {}, 2},
        {"la base no abre", {QStringLiteral("@DbName=ROTA; @ParametroAdicional=AUTO;")}, &bien, {}, 3},
        {"usuario rechazado",
         {QStringLiteral("@DbName=cotizaciones; @Usuario=X; @Password=Y; @ParametroAdicional=AUTO;")},
         &bien,
         {},
         4},
        {"ajuste invalido",
         {QStringLiteral("@ParametroAdicional=AUTO;")},
         &bien,
         {{QStringLiteral("COTIZACION_TIEMPOESPERAWEB"), QStringLiteral("0")}},
         5},
        {"precio retenido", {QStringLiteral("@ParametroAdicional=AUTO;")}, &antigua, {}, 6},
        {"direccion invalida",
         {QStringLiteral("@ParametroAdicional=AUTO;")},
         &bien,
         {{QStringLiteral("COTIZACION_URLSERVICIO"), QStringLiteral("dolarapi.com")}},
         5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const Corrida r = correr(c.argumentos, c.servidor, c.variables);
        EXPECT_EQ(r.estado, c.estado) << qPrintable(r.error);
        if (c.estado != 0) { EXPECT_FALSE(r.error.trimmed().isEmpty()); }
    }
    // The version is the release's number, not an empty text.
    const QString version = correr({QStringLiteral("--version")}, nullptr).salida;
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^CotizacionAuto \d+\.\d+\.\d+\n$)")).match(version).hasMatch())
        << qPrintable(version);
}

// The README's way to add a user to an embedded database: the password enciphered
// by --cifrar-clave from standard input, the row inserted with sqlite3; that user
// then passes the check.
TEST_F(ProgramaTest, UnUsuarioAgregadoComoDiceElReadmePasa)
{
    ServidorHttps s(servicio(200));
    ASSERT_EQ(correr({QStringLiteral("--crear-base"), QStringLiteral("EMPRESA")}, nullptr).estado, 0);
    QProcess cifrar;
    cifrar.setWorkingDirectory(dir.path());
    cifrar.start(exe, {QStringLiteral("--cifrar-clave")});
    cifrar.write("Secreto\n");
    cifrar.closeWriteChannel();
    ASSERT_TRUE(cifrar.waitForFinished(60000));
    ASSERT_EQ(cifrar.exitCode(), 0);
    const QString clave = QString::fromUtf8(cifrar.readAllStandardOutput()).trimmed();
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {dir.path() + QStringLiteral("/EMPRESA.sqlite"),
                                             QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password, SISTEMA) "
                                                            "VALUES ('ANA', '%1', 'rk204mx')")
                                                 .arg(clave)});
    ASSERT_TRUE(sqlite.waitForFinished(60000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().constData();

    const Corrida c =
        correr({QStringLiteral("@DbName=EMPRESA; @Usuario=ANA; @Password=secreto; @ParametroAdicional=AUTO;")}, &s);
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
    EXPECT_TRUE(c.salida.contains(QStringLiteral("usuario ANA"))) << qPrintable(c.salida);
}

// The user ANA of this program in the embedded database EMPRESA of `carpeta`,
// with the given text in its password column.
void agregarUsuarioAna(const QString& carpeta, const QString& password)
{
    Contexto ctx(carpeta + u'/', nullptr, regionalEspanolArgentina());
    ctx.sesion().BaseDatos = QStringLiteral("EMPRESA");
    ctx.sesion().Conectar(false, 3, QString(), true, true);
    long filas = 0;
    ctx.sesion().Ejecutar(
        QStringLiteral("INSERT INTO TA_USUARIOS (Nombre, Password, SISTEMA) VALUES ('ANA', %1, 'rk204mx')")
            .arg(ctx.sesion().FormatoSQL(password, QStringLiteral("'"))),
        filas);
}

// "* *" is the start-up's own marker for "@Password" equal to the database login's
// password; written on the line it is an ordinary, wrong password, for a stored
// user and for the database's login, whether or not ClaveBaseDatos is set. With
// ClaveBaseDatos set the login's password must match exactly.
TEST_F(ProgramaTest, UnaMarcaEscritaEnLaLineaNoDejaEntrar)
{
    ServidorHttps s(servicio(200));
    ASSERT_EQ(correr({QStringLiteral("--crear-base"), QStringLiteral("EMPRESA")}, nullptr).estado, 0);
    agregarUsuarioAna(dir.path(),
                      Contexto(dir.path() + u'/', nullptr).utilidades().Encriptar(QStringLiteral("Secreto")));
    const std::map<QString, QString> fijada{{QStringLiteral("COTIZACION_CLAVEBASEDATOS"), QStringLiteral("S3creto")}};
    const struct {
        const char* linea;
        bool conClaveBaseDatos;
        int estado;
    } casos[] = {
        {"@DbName=EMPRESA; @Usuario=ANA; @Password=* *;", false, 4},
        {"@DbName=EMPRESA; @Usuario=EMPRESA; @Password=* *;", false, 4},
        {"@DbName=EMPRESA; @Usuario=ANA; @Password=* *;", true, 4},
        {"@DbName=EMPRESA; @Usuario=EMPRESA; @Password=* *;", true, 4},
        {"@DbName=EMPRESA; @Usuario=EMPRESA; @Password=s3creto;", true, 4},
        {"@DbName=EMPRESA; @Usuario=ANA; @Password=empresa;", false, 0},
        {"@DbName=EMPRESA; @Usuario=ANA; @Password=S3creto;", true, 0},
        {"@DbName=EMPRESA; @Usuario=EMPRESA; @Password=S3creto;", true, 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.linea) + (c.conClaveBaseDatos ? " con ClaveBaseDatos" : ""));
        const Corrida r = correr({QString::fromUtf8(c.linea) + QStringLiteral(" @ParametroAdicional=AUTO;")}, &s,
                                 c.conClaveBaseDatos ? fijada : std::map<QString, QString>{});
        EXPECT_EQ(r.estado, c.estado) << qPrintable(r.error);
    }
}

// Something planted at the search catalogue's path is left alone: a link is not
// written through (even one that points nowhere) and a FIFO does not hold the run.
TEST_F(ProgramaTest, NadaSeEscribeAtravesDeUnEnlaceEnElCatalogoNiEsperaAUnFifo)
{
    ServidorHttps s(servicio(200));
    ASSERT_EQ(correr({QStringLiteral("--crear-base"), QStringLiteral("EMPRESA")}, nullptr).estado, 0);
    QTemporaryDir afuera;
    const QString catalogo = dir.path() + QStringLiteral("/consultas.kvx");
    const QString destino = afuera.path() + QStringLiteral("/consultas.kvx");
    const QStringList linea{
        QStringLiteral("@DbName=EMPRESA; @Usuario=EMPRESA; @Password=EMPRESA; @ParametroAdicional=AUTO;")};

    ASSERT_TRUE(QFile::link(destino, catalogo));
    Corrida c = correr(linea, &s);
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
    EXPECT_FALSE(QFileInfo::exists(destino));
    EXPECT_TRUE(QFileInfo(catalogo).isSymLink());
    ASSERT_TRUE(QFile::remove(catalogo));

    ASSERT_EQ(::mkfifo(QFile::encodeName(catalogo).constData(), 0600), 0);
    c = correr(linea, &s);
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
    EXPECT_FALSE(QFileInfo(catalogo).isFile());
}

// The launch line from COTIZACION_LINEALANZAMIENTO when the program gets no
// argument: the password is in no argument; with an argument the variable is
// not read. Users whose passwords were enciphered by an earlier version (under
// the SHA-256 of the key text) still pass; with ClaveCifrado set there is no
// notice of the built-in key.
TEST_F(ProgramaTest, LaLineaDesdeElEntornoYLasClavesCifradasAntes)
{
    ServidorHttps s(servicio(200));
    ASSERT_EQ(correr({QStringLiteral("--crear-base"), QStringLiteral("EMPRESA")}, nullptr).estado, 0);
    // "Secreto" as an earlier version enciphered it under the key text "Clave de la Empresa".
    agregarUsuarioAna(dir.path(), QStringLiteral("ifjGfhffiDoisor0+LJjKMlpLKjsnf4g915yThC5fOZ1FSQ="));
    const std::map<QString, QString> entorno{
        {QStringLiteral("COTIZACION_CLAVECIFRADO"), QStringLiteral("Clave de la Empresa")},
        {QStringLiteral("COTIZACION_LINEALANZAMIENTO"),
         QStringLiteral("@DbName=EMPRESA; @Usuario=ANA; @Password=secreto; @ParametroAdicional=AUTO;")}};
    const Corrida c = correr({}, &s, entorno);
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
    EXPECT_TRUE(c.salida.contains(QStringLiteral("Cotización grabada"))) << qPrintable(c.salida);
    EXPECT_TRUE(c.salida.contains(QStringLiteral("usuario ANA"))) << qPrintable(c.salida);
    EXPECT_TRUE(c.error.isEmpty()) << qPrintable(c.error);

    // An argument wins: the variable is not read (the window is asked for, and no display).
    const Corrida conArgumento =
        correr({QStringLiteral("@DbName=EMPRESA; @Usuario=ANA; @Password=secreto;")}, &s, entorno);
    EXPECT_EQ(conArgumento.estado, 2) << qPrintable(conArgumento.error);
}

// The built-in cipher key is announced where an administrator looks: --help, and
// every run that enciphers or deciphers a password with it (--cifrar-clave, the
// check of a stored password); a run that uses no stored password stays quiet, and
// a key set by the installation silences it.
TEST_F(ProgramaTest, LaClaveDeCifradoIncorporadaSeAnunciaCuandoSeUsa)
{
    const QString aviso = avisoClaveCifradoIncorporada();
    EXPECT_TRUE(correr({QStringLiteral("--help")}, nullptr).salida.contains(aviso));
    const std::map<QString, QString> propia{
        {QStringLiteral("COTIZACION_CLAVECIFRADO"), QStringLiteral("Clave de la Empresa")}};
    EXPECT_FALSE(correr({QStringLiteral("--help")}, nullptr, propia).salida.contains(aviso));
    ServidorHttps s(servicio(200));
    const Corrida predeterminada = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s);
    EXPECT_EQ(predeterminada.estado, 0) << qPrintable(predeterminada.error);
    EXPECT_TRUE(predeterminada.error.isEmpty()) << qPrintable(predeterminada.error);

    ASSERT_EQ(correr({QStringLiteral("--crear-base"), QStringLiteral("EMPRESA")}, nullptr).estado, 0);
    agregarUsuarioAna(dir.path(),
                      Contexto(dir.path() + u'/', nullptr).utilidades().Encriptar(QStringLiteral("Secreto")));
    const QStringList ana{
        QStringLiteral("@DbName=EMPRESA; @Usuario=ANA; @Password=secreto; @ParametroAdicional=AUTO;")};
    const Corrida conClaveGuardada = correr(ana, &s);
    EXPECT_EQ(conClaveGuardada.estado, 0) << qPrintable(conClaveGuardada.error);
    EXPECT_EQ(conClaveGuardada.error.trimmed(), aviso);
}

// No password of a proxy or of an address reaches standard output, standard error
// or RIZUD.LOG, whether libcurl, a setting's check or the environment quoted it.
TEST_F(ProgramaTest, NingunaClaveDeProxyNiDeDireccionSeMuestraNiSeRegistra)
{
    ServidorHttps s(servicio(200));
    const QString urlConArroba = QStringLiteral("https://u:s3cr@t@127.0.0.1:%1").arg(s.puerto());
    const struct {
        const char* caso;
        std::map<QString, QString> variables;
        int estado;
        QString nombra;  // what the message must name instead
        QStringList secretos;
    } casos[] = {
        {"puerto fuera de rango",
         {{"https_proxy", "http://ana:Secr3t@127.0.0.1:99999"}},
         1,
         "el proxy \"http://127.0.0.1:99999\" (variable https_proxy)",
         {"Secr3t"}},
        {"arroba en la clave",
         {{"https_proxy", "http://ana:Se@cr3t@127.0.0.1:3128"}},
         1,
         "el proxy \"http://127.0.0.1:3128\" (variable https_proxy)",
         {"Se@cr3t", "cr3t@"}},
        {"esquema desconocido",
         {{"https_proxy", "gopher://ana:Secr3t@127.0.0.1:3128"}},
         1,
         "la dirección del proxy no es válida",
         {"Secr3t"}},
        {"corchete sin cerrar", {{"ALL_PROXY", "http://ana:Secr3t@[::1:3128"}}, 1, "(variable ALL_PROXY)", {"Secr3t"}},
        {"UrlServicio con arroba en la clave",
         {{"COTIZACION_URLSERVICIO", urlConArroba}},
         5,
         QStringLiteral("\"https://127.0.0.1:%1\"").arg(s.puerto()),
         {"s3cr", "t@127"}},
        {"ProxyServicio sin puerto",
         {{"COTIZACION_PROXYSERVICIO", "http://ana:Secr3t@127.0.0.1"}},
         5,
         "socks5h",
         {"Secr3t"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QFile::remove(dir.path() + QStringLiteral("/RIZUD.LOG"));
        const Corrida r = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s, c.variables);
        EXPECT_EQ(r.estado, c.estado) << qPrintable(r.error);
        EXPECT_TRUE(r.error.contains(c.nombra)) << qPrintable(r.error);
        const QString log = QString::fromLatin1(registro(dir.path()));
        EXPECT_FALSE(log.isEmpty());
        for (const QString& secreto : c.secretos) {
            for (const QString& salida : {r.salida, r.error, log})
                EXPECT_FALSE(salida.contains(secreto)) << qPrintable(salida);
        }
    }
    EXPECT_EQ(s.estadisticas().peticiones, 0);
}

// A proxy variable set empty means "go direct", even with another one set after
// it; a proxy that drops the tunnel is a proxy failure, which another service
// would not mend (the same proxy would carry it): UrlServicioAlternativo is not asked.
TEST_F(ProgramaTest, UnaVariableDeProxyVaciaVaDirectoYUnTunelCortadoEsDelProxy)
{
    ServidorHttps s(servicio(200));
    ServidorHttps alternativo(servicio(200));
    PuertoCerrado cerrado;
    const QString nadie = QStringLiteral("http://127.0.0.1:%1").arg(cerrado.puerto());
    const Corrida directa =
        correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s, {{"https_proxy", ""}, {"all_proxy", nadie}});
    EXPECT_EQ(directa.estado, 0) << qPrintable(directa.error);
    EXPECT_EQ(s.estadisticas().peticiones, 3);

    ProxyPrueba corta(QString(), QString(), true);
    const Corrida cortada =
        correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s,
               {{"https_proxy", corta.direccion()}, {"COTIZACION_URLSERVICIOALTERNATIVO", alternativo.urlBase()}});
    EXPECT_EQ(cortada.estado, 1);
    EXPECT_TRUE(cortada.error.contains(QStringLiteral("el proxy cortó la conexión sin abrir el túnel")))
        << qPrintable(cortada.error);
    EXPECT_TRUE(
        cortada.error.contains(QStringLiteral("Revise el proxy \"%1\" (variable https_proxy)").arg(corta.direccion())))
        << qPrintable(cortada.error);
    EXPECT_EQ(alternativo.estadisticas().peticiones, 0);
    EXPECT_EQ(s.estadisticas().peticiones, 3);
}

// An RK204MX.INI that is there but cannot be read ends the run with status 5,
// naming the file and why, before anything is asked: its security settings must
// not silently fall back to their defaults. A missing one is no failure.
TEST_F(ProgramaTest, UnRk204mxIniQueNoSePuedeLeerTerminaConCinco)
{
    ServidorHttps s(servicio(200));
    const QString ini = dir.path() + QStringLiteral("/RK204MX.INI");
    const struct {
        const char* caso;
        std::function<bool()> crear;
        const char* causa;
    } casos[] = {
        {"carpeta", [&] { return QDir().mkdir(ini); }, "es una carpeta"},
        {"FIFO", [&] { return ::mkfifo(ini.toLocal8Bit().constData(), 0600) == 0; }, "FIFO"},
        {"dispositivo", [&] { return QFile::link(QStringLiteral("/dev/zero"), ini); }, "dispositivo"},
        {"enlace a nada", [&] { return QFile::link(dir.path() + QStringLiteral("/no-existe"), ini); },
         "enlace simbólico que no lleva a nada"},
        {"una línea de 10 MB",
         [&] {
             QFile f(ini);
             return f.open(QIODevice::WriteOnly) &&
                    f.write(QByteArray("[CotizacionAuto]\r\nNombreProducto=") + QByteArray(10 << 20, 'x')) > 0;
         },
         "más de los 1048576"},
        {"sin permiso de lectura",
         [&] {
             QFile f(ini);
             return ::geteuid() != 0 && f.open(QIODevice::WriteOnly) && f.write("[CotizacionAuto]\r\n") > 0 &&
                    f.setPermissions(QFile::WriteOwner);
         },
         "no se puede leer"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        QFile::remove(ini);
        QDir().rmdir(ini);
        if (!c.crear()) {
            EXPECT_EQ(QByteArray(c.caso), QByteArray("sin permiso de lectura")) << "could not be made";
            continue;  // root reads any file: no permission to take away
        }
        const Corrida r = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s);
        EXPECT_EQ(r.estado, 5) << qPrintable(r.error);
        EXPECT_TRUE(r.error.contains(QStringLiteral("No se pueden leer los ajustes de ") + ini)) << qPrintable(r.error);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.causa))) << qPrintable(r.error);
        EXPECT_TRUE(registro(dir.path()).contains(ini.toLocal8Bit()));
    }
    QFile::remove(ini);
    QDir().rmdir(ini);
    EXPECT_EQ(s.estadisticas().peticiones, 0);
    EXPECT_EQ(filas(), 0);
    EXPECT_EQ(correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &s).estado, 0) << "a missing INI is no failure";
}

// While the run goes on, the launch line read from COTIZACION_LINEALANZAMIENTO
// is no longer in the process's environment as the system shows it to others, and
// the process writes no core file.
TEST_F(ProgramaTest, LaLineaDelEntornoNoQuedaEnElProcesoNiEnUnCore)
{
    RutaPrueba colgada;
    colgada.colgada = true;
    ServidorHttps s({{QStringLiteral("/v1/dolares/oficial"), colgada},
                     {QStringLiteral("/v1/cotizaciones/eur"), colgada},
                     {QStringLiteral("/v1/cotizaciones/brl"), colgada}});
    QProcessEnvironment entorno = entornoCorrida(dir.path());
    entorno.insert(QStringLiteral("COTIZACION_URLSERVICIO"), s.urlBase());
    entorno.insert(QStringLiteral("COTIZACION_ARCHIVOCA"), s.archivoCA());
    entorno.insert(QStringLiteral("COTIZACION_TIEMPOESPERAWEB"), QStringLiteral("60"));
    entorno.insert(QStringLiteral("COTIZACION_LINEALANZAMIENTO"),
                   QStringLiteral("@DbName=cotizaciones; @Usuario=cotizaciones; @Password=cotizaciones; "
                                  "@ParametroAdicional=AUTO;"));
    QProcess programa;
    programa.setProcessEnvironment(entorno);
    programa.setWorkingDirectory(dir.path());
    programa.start(exe, {});
    ASSERT_TRUE(programa.waitForStarted());
    // The requests have started, so the launch line was read long before.
    for (int i = 0; i < 600 && s.estadisticas().peticiones == 0 && programa.state() == QProcess::Running; ++i)
        QThread::msleep(50);
    ASSERT_GT(s.estadisticas().peticiones, 0) << programa.readAllStandardError().constData();
    const QString proc = QStringLiteral("/proc/%1/").arg(programa.processId());
    QFile environ(proc + QStringLiteral("environ"));
    ASSERT_TRUE(environ.open(QIODevice::ReadOnly));
    const QByteArray variables = environ.readAll();
    EXPECT_TRUE(variables.contains("COTIZACION_URLSERVICIO=")) << "the other variables are still there";
    EXPECT_FALSE(variables.contains("@Password=")) << variables.constData();
    QFile limites(proc + QStringLiteral("limits"));
    ASSERT_TRUE(limites.open(QIODevice::ReadOnly));
    const QString textoLimites = QString::fromLatin1(limites.readAll());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(Max core file size\s+0\s+0\s)")).match(textoLimites).hasMatch())
        << qPrintable(textoLimites);
    programa.kill();
    programa.waitForFinished();
}

}  // namespace

namespace {

const QString LineaBase = QStringLiteral("@DbName=cotizaciones; @Usuario=cotizaciones; @Password=cotizaciones;");

// Runs statements on the folder's default embedded database (made on first use).
void ejecutarEnBase(const QString& carpeta, const QStringList& sentencias)
{
    Contexto ctx(carpeta + u'/', nullptr, regionalEspanolArgentina());
    ctx.sesion().BaseDatos = QStringLiteral("cotizaciones");
    ctx.sesion().Conectar(false, 3, QString(), true, true);
    for (const QString& sql : sentencias) {
        long filas = 0;
        ctx.sesion().Ejecutar(sql, filas);
    }
}

QString dia(int desdeHoy) { return QDate::currentDate().addDays(desdeHoy).toString(QStringLiteral("yyyy-MM-dd")); }

TEST_F(ProgramaTest, UnaCotizacionAManoSeGrabaConSuAuditoriaYElHistorialLaMuestra)
{
    ServidorHttps s(servicio(200));
    ejecutarEnBase(dir.path(),
                   {QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda2, Moneda3, Moneda4, Moneda5) "
                                   "VALUES ('%1 10:00:00', '1000', '1200', '180', '0')")
                        .arg(dia(-3)),
                    QStringLiteral("INSERT INTO TA_COTIZACION (FECHA_HORA, Moneda2, Moneda3, Moneda4, Moneda5, "
                                   "FH_VERIFICACION) VALUES ('%1 10:00:00', '1050', '1250', '190', '0', "
                                   "'%1 16:30:00')")
                        .arg(dia(-1))});

    const Corrida grabada = correr(
        {QStringLiteral("--grabar-cotizacion"), QStringLiteral("dolar=1060,50; euro=1234.5; real=190,25"), LineaBase},
        &s);
    EXPECT_EQ(grabada.estado, 0) << qPrintable(grabada.error);
    EXPECT_TRUE(grabada.salida.startsWith(QStringLiteral("Cotización grabada a mano el ")));
    EXPECT_TRUE(grabada.salida.contains(
        QStringLiteral("en la base cotizaciones, usuario cotizaciones: dólar 1060.5, euro 1234.5, real 190.25")))
        << qPrintable(grabada.salida);
    EXPECT_EQ(
        consultar(QStringLiteral("cotizaciones"),
                  QStringLiteral("SELECT Usuario || '|' || Tipo_accion || '|' || SYSTEMUSER FROM V_MV_CPTEACCIONES")),
        QStringList{QStringLiteral(
            "cotizaciones|A|Cotizacion grabada a mano por cotizaciones: dolar 1060.5, euro 1234.5, real 190.25")});
    EXPECT_EQ(consultar(QStringLiteral("cotizaciones"), QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")),
              QStringList{QStringLiteral("1")});
    EXPECT_FALSE(hayRegistroDeErrores());

    const QString hora = QRegularExpression(QStringLiteral(R"(T(\d\d:\d\d:\d\d) )")).match(grabada.salida).captured(1);
    const Corrida csv = correr({QStringLiteral("--historial"), QStringLiteral("4"), QStringLiteral("--formato"),
                                QStringLiteral("csv"), LineaBase},
                               &s);
    EXPECT_EQ(csv.estado, 0) << qPrintable(csv.error);
    const QStringList esperado = {
        QStringLiteral(
            "fecha,hora_grabacion,dolar,variacion_dolar,euro,variacion_euro,real,variacion_real,verificacion,"
            "procedencia"),
        dia(0) + QStringLiteral(",%1,1060.5,1.00,1234.5,-1.24,190.25,0.13,,manual").arg(hora),
        dia(-1) + QStringLiteral(",10:00:00,1050,5.00,1250,4.17,190,5.56,%1T16:30:00,sin procedencia").arg(dia(-1)),
        dia(-2) + QStringLiteral(",,,,,,,,,"),
        dia(-3) + QStringLiteral(",10:00:00,1000,,1200,,180,,,sin procedencia"),
    };
    EXPECT_EQ(csv.salida.toStdString(), (esperado.join(u'\n') + u'\n').toStdString());

    // On a terminal: one line per day, the columns aligned, the missing day said.
    const Corrida columnas = correr({QStringLiteral("--historial"), QStringLiteral("4"), LineaBase}, &s);
    EXPECT_EQ(columnas.estado, 0) << qPrintable(columnas.error);
    QStringList lineas = columnas.salida.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 6) << qPrintable(columnas.salida);
    EXPECT_EQ(lineas.takeFirst(), QStringLiteral("Historial de la base cotizaciones, usuario cotizaciones:"));
    EXPECT_TRUE(lineas[3].endsWith(QStringLiteral("  sin cotización"))) << qPrintable(lineas[3]);
    for (const auto& [hoy, ayer] : {std::pair{"1060", "1050"}, std::pair{"1234", "1250"}, std::pair{"190", "190"}}) {
        EXPECT_EQ(lineas[1].indexOf(QLatin1String(hoy)), lineas[2].indexOf(QLatin1String(ayer)))
            << qPrintable(columnas.salida);
    }
    EXPECT_TRUE(lineas[2].endsWith(QStringLiteral("16:30:00    sin procedencia"))) << qPrintable(lineas[2]);
    EXPECT_TRUE(lineas[1].endsWith(QStringLiteral("  manual"))) << qPrintable(lineas[1]);

    // Nothing was asked of the web service, and each run wrote its access-log row.
    EXPECT_EQ(s.estadisticas().peticiones, 0);
    EXPECT_EQ(consultar(QStringLiteral("cotizaciones"), QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")),
              QStringList{QStringLiteral("3")});
}

// A wrong value ends the run before the start-up: status 5, the cause on
// standard error and in the log, nothing in the database; a user that does not
// pass the check ends as any run does.
TEST_F(ProgramaTest, LasOpcionesSobreLaBaseRechazanValoresYUsuariosQueNoSirven)
{
    ASSERT_EQ(filas(), 0);
    const struct {
        QStringList argumentos;
        int estado;
        const char* causa;
    } casos[] = {
        {{QStringLiteral("--historial"), QStringLiteral("0"), LineaBase}, 5, "DIAS debe ser un número entero"},
        {{QStringLiteral("--historial"), QStringLiteral("diez"), LineaBase}, 5, "\"diez\""},
        {{QStringLiteral("--historial"), QStringLiteral("--formato"), QStringLiteral("xls"), LineaBase},
         5,
         "formato desconocido"},
        {{QStringLiteral("--grabar-cotizacion"), QStringLiteral("dolar=1060,5; euro=1234,5"), LineaBase},
         5,
         "falta el precio de real"},
        {{QStringLiteral("--grabar-cotizacion"), QStringLiteral("dolar=1060,5; euro=0; real=190"), LineaBase},
         5,
         "euro debe ser un precio positivo"},
        {{QStringLiteral("--grabar-cotizacion"), QStringLiteral("dolar=-1060,5; euro=1; real=190"), LineaBase},
         5,
         "dolar debe ser un precio positivo"},
        {{QStringLiteral("--grabar-cotizacion"), LineaBase}, 5, "Uso: CotizacionAuto --grabar-cotizacion"},
        {{QStringLiteral("--grabar-cotizacion"), QStringLiteral("dolar=1; euro=2; real=3"),
          QStringLiteral("@DbName=cotizaciones; @Usuario=X; @Password=Y;")},
         4,
         "nadie puede responder el diálogo de acceso"},
        {{QStringLiteral("--historial"), QStringLiteral("@DbName=cotizaciones; @Usuario=X; @Password=Y;")},
         4,
         "no hay pantalla"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.argumentos.join(u' ').toStdString());
        const Corrida r = correr(c.argumentos, nullptr);
        EXPECT_EQ(r.estado, c.estado) << qPrintable(r.salida);
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.causa))) << qPrintable(r.error);
        EXPECT_TRUE(r.salida.isEmpty()) << qPrintable(r.salida);
    }
    EXPECT_EQ(filas(), 0);
    for (const char* tabla : {"Control_Acceso", "MV_CPTEACCIONES WHERE Tipo_accion = 'A'"}) {
        EXPECT_EQ(
            consultar(QStringLiteral("cotizaciones"), QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabla)),
            QStringList{QStringLiteral("0")})
            << tabla;
    }
    EXPECT_TRUE(registro(dir.path()).contains("falta el precio de real"));
}

// The dry run asks the service and says what a recording would do, and writes
// nothing: no row, no stamp, no access-log row, no error log.
TEST_F(ProgramaTest, LaConsultaSinGrabarDiceQueHariaUnaGrabacionYNoEscribeNada)
{
    ServidorHttps bien(servicio(200));
    ServidorHttps mal(servicio(503));
    ServidorHttps viejo(
        servicio(200, QStringLiteral(R"({"venta": 1060.5, "fechaActualizacion": "%1T12:00:00Z"})").arg(dia(-20))));
    auto contar = [this] {
        return consultar(QStringLiteral("cotizaciones"),
                         QStringLiteral("SELECT (SELECT COUNT(*) FROM TA_COTIZACION) || '|' || (SELECT COUNT(*) FROM "
                                        "Control_Acceso) || '|' || (SELECT COUNT(*) FROM MV_CPTEACCIONES) || '|' || "
                                        "(SELECT COUNT(FH_VERIFICACION) FROM TA_COTIZACION)"))
            .join(u',');
    };
    const QString vacia = contar();
    EXPECT_EQ(vacia, QStringLiteral("0|0|0|0"));
    const struct {
        const char* caso;
        const ServidorHttps* servidor;
        const char* hoy;  // dollar of today's row, none: no row
        int estado;
        const char* dice;
        const char* error;  // part of the line on standard error
    } casos[] = {
        {"sin fila de hoy", &bien, nullptr, 0, "grabaría una fila nueva: hoy no hay ninguna.", ""},
        {"el servicio falla", &mal, nullptr, 1,
         "terminaría con el estado 1: No se pudo obtener la cotización del dólar",
         "Error 20481 en ConsultarCotizacionesWeb: No se pudo obtener la cotización del dólar"},
        {"cambió el dólar", &bien, "1050", 0, "grabaría una fila nueva: cambió el dólar.", ""},
        {"sin cambios", &bien, "1060.5", 0, "solo verificaría la fila de hoy (id 1): los tres precios son iguales.",
         ""},
        {"el dólar saltó", &bien, "500", 6, "terminaría con el estado 6: Cotización retenida para revisión",
         "VariacionMaxima"},
        {"respuesta vieja", &viejo, "1060.5", 6, "terminaría con el estado 6: Cotización retenida para revisión",
         "DiasAntiguedadMaxima"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (c.hoy) {
            ejecutarEnBase(dir.path(),
                           {QStringLiteral("DELETE FROM TA_COTIZACION"),
                            QStringLiteral("INSERT INTO TA_COTIZACION (id, FECHA_HORA, Moneda2, Moneda3, Moneda4, "
                                           "Moneda5) VALUES (1, '%1 00:00:01', '%2', '1234.5', '190.25', '0')")
                                .arg(dia(0), QLatin1String(c.hoy))});
        }
        const QString antes = contar();
        const Corrida r = correr({QStringLiteral("--consultar"), LineaBase}, c.servidor);
        EXPECT_EQ(r.estado, c.estado) << qPrintable(r.error);
        EXPECT_TRUE(r.salida.contains(QString::fromUtf8(c.dice))) << qPrintable(r.salida);
        EXPECT_EQ(contar(), antes);
        EXPECT_FALSE(hayRegistroDeErrores());
        if (c.estado == 0) {
            EXPECT_TRUE(r.salida.contains(QStringLiteral("  dólar 1060.5\n  euro 1234.5\n  real 190.25\n")))
                << qPrintable(r.salida);
            EXPECT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
        } else {
            EXPECT_EQ(r.error.trimmed().count(u'\n'), 0) << qPrintable(r.error);
            EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.error))) << qPrintable(r.error);
        }
        EXPECT_TRUE(
            r.salida.contains(c.hoy ? QStringLiteral("Última cotización de hoy en la base cotizaciones: grabada el ")
                                    : QStringLiteral("Hoy no hay cotización grabada en la base cotizaciones.")))
            << qPrintable(r.salida);
    }
    EXPECT_EQ(bien.estadisticas().peticiones, 12);
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("  dólar 1060.5 \\(fechaActualizacion %1T12:00:00Z\\)\n").arg(dia(-20)))
            .match(correr({QStringLiteral("--consultar"), LineaBase}, &viejo).salida)
            .hasMatch());

    // Not even a refused user leaves a line in RIZUD.LOG: the dry run writes no log.
    const Corrida rechazado = correr(
        {QStringLiteral("--consultar"), QStringLiteral("@DbName=cotizaciones; @Usuario=cotizaciones; @Password=otra;")},
        &bien);
    EXPECT_EQ(rechazado.estado, 4) << qPrintable(rechazado.error);
    EXPECT_FALSE(rechazado.error.isEmpty());
    EXPECT_FALSE(hayRegistroDeErrores());
}

// A second service for the currencies the first could not give: used for a 503 or
// an answer that is not a price, not for a 404; when both fail the error names both.
TEST_F(ProgramaTest, ElServicioAlternativoDaLaMonedaQueElPrimeroNoPudo)
{
    auto con = [](int estadoDolar, const QString& cuerpoDolar) {
        std::map<QString, RutaPrueba> rutas = servicio(200);
        rutas[QStringLiteral("/v1/dolares/oficial")] = {estadoDolar, cuerpoDolar};
        return rutas;
    };
    // One file that trusts both test servers' certificates.
    auto confiarEnAmbos = [this](const ServidorHttps& a, const ServidorHttps& b) {
        const QString ambos = dir.path() + QStringLiteral("/ambos.pem");
        QFile archivo(ambos);
        EXPECT_TRUE(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QString& ca : {a.archivoCA(), b.archivoCA()}) {
            QFile f(ca);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            archivo.write(f.readAll());
        }
        return ambos;
    };
    ServidorHttps alternativo(con(200, QStringLiteral(R"({"venta": 1070})")));
    ServidorHttps alternativoCaido(servicio(503));
    const struct {
        const char* caso;
        int estadoDolar;
        const char* cuerpoDolar;
        const ServidorHttps* segundo;
        int estado;
        int pedidosAlSegundo;
        const char* dice;  // on standard output (status 0) or standard error
    } casos[] = {
        {"503", 503, "", &alternativo, 0, 1,
         "dólar 1070 (UrlServicioAlternativo), euro 1234.5 (UrlServicio), real 190.25 (UrlServicio)"},
        {"no es un precio", 200, "<html>Mantenimiento</html>", &alternativo, 0, 1,
         "dólar 1070 (UrlServicioAlternativo)"},
        {"404", 404, "", &alternativo, 1, 0, "estado HTTP 404"},
        {"los dos fallan", 503, "", &alternativoCaido, 1, 1,
         "; tampoco de UrlServicioAlternativo (%2/v1/dolares/oficial): "},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ServidorHttps primero(con(c.estadoDolar, QString::fromUtf8(c.cuerpoDolar)));
        const QString ambos = confiarEnAmbos(primero, *c.segundo);
        QFile::remove(dir.path() + QStringLiteral("/RIZUD.LOG"));
        const int antes = c.segundo->estadisticas().peticiones;
        const Corrida r = correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &primero,
                                 {{QStringLiteral("COTIZACION_ARCHIVOCA"), ambos},
                                  {QStringLiteral("COTIZACION_URLSERVICIOALTERNATIVO"), c.segundo->urlBase()}});
        EXPECT_EQ(r.estado, c.estado) << qPrintable(r.error);
        EXPECT_EQ(c.segundo->estadisticas().peticiones - antes, c.pedidosAlSegundo);
        const QString dice = QString::fromUtf8(c.dice).replace(QStringLiteral("%2"), c.segundo->urlBase());
        EXPECT_TRUE((c.estado == 0 ? r.salida : r.error).contains(dice)) << qPrintable(r.salida + r.error);
        if (c.estado == 0) {
            // The run succeeded, and the log says that the first service failed.
            const QByteArray log = registro(dir.path());
            EXPECT_TRUE(log.contains("La cotizaci\xf3n del d\xf3lar se obtuvo de UrlServicioAlternativo"))
                << log.constData();
            EXPECT_TRUE(log.contains(primero.urlBase().toLatin1() + "/v1/dolares/oficial")) << log.constData();
        } else if (c.pedidosAlSegundo > 0) {
            EXPECT_TRUE(r.error.contains(QStringLiteral("Revise también el ajuste UrlServicioAlternativo")))
                << qPrintable(r.error);
        }
    }
    EXPECT_EQ(filas(), 1);

    // The dry run says it too, and writes nothing.
    {
        ServidorHttps primero(con(503, QString()));
        const QString ambos = confiarEnAmbos(primero, alternativo);
        QFile::remove(dir.path() + QStringLiteral("/RIZUD.LOG"));
        const Corrida seco = correr({QStringLiteral("--consultar"), LineaBase}, &primero,
                                    {{QStringLiteral("COTIZACION_ARCHIVOCA"), ambos},
                                     {QStringLiteral("COTIZACION_URLSERVICIOALTERNATIVO"), alternativo.urlBase()}});
        EXPECT_EQ(seco.estado, 0) << qPrintable(seco.error);
        EXPECT_TRUE(seco.salida.contains(QStringLiteral("La cotización del dólar se obtuvo de UrlServicioAlternativo")))
            << qPrintable(seco.salida);
        EXPECT_FALSE(hayRegistroDeErrores());
        EXPECT_EQ(filas(), 1);
    }

    // An address that is not https is refused with the settings, before anything else.
    const Corrida mala =
        correr({QStringLiteral("@ParametroAdicional=AUTO;")}, &alternativo,
               {{QStringLiteral("COTIZACION_URLSERVICIOALTERNATIVO"), QStringLiteral("http://127.0.0.1:1")}});
    EXPECT_EQ(mala.estado, 5);
    EXPECT_TRUE(mala.error.contains(QStringLiteral("El ajuste UrlServicioAlternativo (\"http://127.0.0.1:1\"")))
        << qPrintable(mala.error);
}

}  // namespace

namespace {

// Where a stored rate came from: each kind of run leaves one row beside the rate,
// with each answer's body and its hash; --procedencia shows the chain and finds a
// body edited afterwards; a failed run leaves none.
TEST_F(ProgramaTest, CadaCotizacionGuardaDeDondeVino)
{
    ServidorHttps s(servicio(200));
    const QStringList linea = {LineaBase, QStringLiteral("@ParametroAdicional=AUTO;")};
    auto procedencias = [this] {
        return consultar(QStringLiteral("cotizaciones"),
                         QStringLiteral("SELECT p.IdCotizacion || '|' || p.Accion || '|' || p.FuenteDolar || '|' || "
                                        "p.FuenteReal || '|' || p.Usuario || '|' || (p.IdCotizacion = (SELECT "
                                        "MAX(id) FROM TA_COTIZACION)) FROM TA_COTIZACION_PROCEDENCIA p ORDER BY p.id"));
    };
    ASSERT_EQ(correr(linea, &s, EnArgentina).estado, 0);
    ASSERT_EQ(correr(linea, &s, EnArgentina).estado, 0);
    const Corrida manual = correr(
        QStringList{QStringLiteral("--grabar-cotizacion"), QStringLiteral("dolar=1061; euro=1234.5; real=190.25")} +
            QStringList{LineaBase},
        &s, EnArgentina);
    ASSERT_EQ(manual.estado, 0) << qPrintable(manual.error);
    {
        ServidorHttps falla(servicio(500));
        EXPECT_EQ(correr(linea, &falla, EnArgentina).estado, 1);
    }
    EXPECT_EQ(procedencias(), (QStringList{QStringLiteral("1|grabada|UrlServicio|UrlServicio|cotizaciones|0"),
                                           QStringLiteral("1|verificada|UrlServicio|UrlServicio|cotizaciones|0"),
                                           QStringLiteral("2|manual|manual|manual|cotizaciones|1")}));
    // Each stored body is the answer as received, with its hash and the address asked.
    const QStringList cuerpo =
        consultar(QStringLiteral("cotizaciones"),
                  QStringLiteral("SELECT CuerpoDolar || '|' || Sha256Dolar || '|' || DireccionDolar FROM "
                                 "TA_COTIZACION_PROCEDENCIA WHERE id = 1"));
    ASSERT_EQ(cuerpo.size(), 1);
    const QStringList partes = cuerpo.front().split(u'|');
    ASSERT_EQ(partes.size(), 3);
    EXPECT_TRUE(partes[0].contains(QStringLiteral("\"venta\""))) << qPrintable(partes[0]);
    EXPECT_EQ(partes[1], sha256Texto(partes[0]));
    EXPECT_EQ(partes[2], s.urlBase() + QStringLiteral("/v1/dolares/oficial"));

    const Corrida dia0 = correr({QStringLiteral("--procedencia"), dia(0), LineaBase}, &s, EnArgentina);
    EXPECT_EQ(dia0.estado, 0) << qPrintable(dia0.error);
    EXPECT_EQ(dia0.salida.count(QStringLiteral("cuerpo íntegro")), 9) << qPrintable(dia0.salida);
    EXPECT_TRUE(dia0.salida.contains(QStringLiteral("dólar: manual"))) << qPrintable(dia0.salida);

    const Corrida csv = correr({QStringLiteral("--historial"), QStringLiteral("1"), QStringLiteral("--formato"),
                                QStringLiteral("csv"), LineaBase},
                               &s, EnArgentina);
    EXPECT_TRUE(csv.salida.contains(QStringLiteral(",manual\n"))) << qPrintable(csv.salida);

    // A body edited after it was kept no longer matches its hash.
    ejecutarEnBase(dir.path(), {QStringLiteral("UPDATE TA_COTIZACION_PROCEDENCIA SET CuerpoDolar = "
                                               "REPLACE(CuerpoDolar, '1060.5', '1600.5') WHERE id = 1")});
    const Corrida alterada = correr({QStringLiteral("--procedencia"), dia(0), LineaBase}, &s, EnArgentina);
    EXPECT_EQ(alterada.estado, 1);
    EXPECT_TRUE(alterada.salida.contains(QStringLiteral("NO COINCIDE CON SU SHA-256"))) << qPrintable(alterada.salida);
    EXPECT_TRUE(alterada.error.contains(QStringLiteral("dólar de la cotización id 1"))) << qPrintable(alterada.error);
    EXPECT_EQ(correr({QStringLiteral("--procedencia"), QStringLiteral("13/12/2026"), LineaBase}, &s).estado, 5);
}

}  // namespace
// Under the C or POSIX locale of servers, cron and systemd the audit row's
// FECHAHORA is stored in an ISO form, never Qt's English "13 Dec 2026"; under a
// Spanish locale it keeps the workstation's day-first general date form.
TEST_F(ProgramaTest, LaFechaDeLaAuditoriaSinLocaleEsIso)
{
    const struct {
        const char* locale;
        const char* forma;  // a regular expression for FECHAHORA
    } casos[] = {
        {"C", R"(^\d{4}-\d\d-\d\d( \d\d:\d\d:\d\d)?$)"},
        {"POSIX", R"(^\d{4}-\d\d-\d\d( \d\d:\d\d:\d\d)?$)"},
        {"es_AR.UTF-8", R"(^\d{1,2}/\d{1,2}/\d{4}( \d\d:\d\d:\d\d)?$)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.locale);
        QFile::remove(dir.path() + QStringLiteral("/cotizaciones.sqlite"));
        ASSERT_EQ(correr({QStringLiteral("--crear-base"), QStringLiteral("cotizaciones")}, nullptr).estado, 0);
        ServidorHttps s(servicio(200));
        const Corrida r =
            correr({QStringLiteral("--grabar-cotizacion"), QStringLiteral("dolar=1; euro=2; real=3"), LineaBase}, &s,
                   {{QStringLiteral("LC_ALL"), QLatin1String(c.locale)}});
        EXPECT_EQ(r.estado, 0) << qPrintable(r.error);
        const QStringList fechas =
            consultar(QStringLiteral("cotizaciones"), QStringLiteral("SELECT FECHAHORA FROM V_MV_CPTEACCIONES"));
        ASSERT_EQ(fechas.size(), 1);
        EXPECT_TRUE(QRegularExpression(QLatin1String(c.forma)).match(fechas[0]).hasMatch()) << qPrintable(fechas[0]);
    }
}

// --verificar-servidor on the embedded database: what applies there, all OK on a
// database the program made, status 0, and nothing written (no access-log row).
TEST_F(ProgramaTest, LaVerificacionDeLaBaseEmbebidaNoEscribeNada)
{
    // An option never makes the database it checks.
    ASSERT_EQ(correr({QStringLiteral("--crear-base"), QStringLiteral("cotizaciones")}, nullptr).estado, 0);
    const Corrida r = correr({QStringLiteral("--verificar-servidor"), LineaBase}, nullptr);
    EXPECT_EQ(r.estado, 0) << qPrintable(r.salida + r.error);
    const QStringList lineas = r.salida.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 7) << qPrintable(r.salida);
    for (const QString& l : lineas) { EXPECT_TRUE(l.startsWith(QStringLiteral("OK     "))) << qPrintable(l); }
    EXPECT_TRUE(r.salida.contains(QStringLiteral("versión: base embebida SQLite"))) << qPrintable(r.salida);
    EXPECT_EQ(consultar(QStringLiteral("cotizaciones"), QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")),
              QStringList{QStringLiteral("0")});
    EXPECT_FALSE(hayRegistroDeErrores());
}
