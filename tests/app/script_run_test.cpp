// scripts/run.sh, the README's first command, as a new user runs it: the window when a
// display answers, else the unattended recording on the embedded database; a second run
// starts the program at once. It runs in a copy of the checkout's layout: the script beside
// a build folder that holds the two built programs (and a build file that names them, so
// that the script finds them up to date), with a stand-in for the package setup that notes
// each run: a test never installs packages or builds, and never touches the real build.
#include "data/cSesionDatos.h"
#include "support/corrida_programa.h"
#include "support/servidor_https.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString LineaSinPantalla = QStringLiteral(
    "No responde ninguna pantalla: se graba la cotización de hoy sin la ventana "
    "(build/cotizacion-auto \"@ParametroAdicional=AUTO;\").\n");

void escribir(const QString& ruta, const QByteArray& texto)
{
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append)) << qPrintable(ruta);
    f.write(texto);
}

RutaPrueba respuesta(const char* cuerpo)
{
    RutaPrueba ruta;
    ruta.cuerpo = QString::fromUtf8(cuerpo);
    return ruta;
}

class ScriptRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("scripts")));
        ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("build")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(COTIZACION_SOURCE_DIR "/scripts/run.sh"),
                                raiz.filePath(QStringLiteral("scripts/run.sh"))));
        escribir(raiz.filePath(QStringLiteral("scripts/setup.sh")),
                 "echo corrida >>\"$(dirname \"$0\")/../setup-corridas\"\n");
        ASSERT_TRUE(QFile::copy(QStringLiteral(COTIZACION_EXE), raiz.filePath(QStringLiteral("build/CotizacionAuto"))));
        ASSERT_TRUE(QFile::copy(QStringLiteral(COTIZACION_EXE_SIN_VENTANAS),
                                raiz.filePath(QStringLiteral("build/cotizacion-auto"))));
        escribir(raiz.filePath(QStringLiteral("build/build.ninja")),
                 "build CotizacionAuto: phony\nbuild cotizacion-auto: phony\n");
    }

    Corrida correr(const QStringList& argumentos, const std::map<QString, QString>& variables = {},
                   const QStringList& delante = {})
    {
        QProcessEnvironment entorno = entornoCorrida(raiz.path());
        entorno.insert(QStringLiteral("COTIZACION_URLSERVICIO"), servidor.urlBase());
        entorno.insert(QStringLiteral("COTIZACION_ARCHIVOCA"), servidor.archivoCA());
        for (const auto& [nombre, valor] : variables) { entorno.insert(nombre, valor); }
        return correrPrograma(QStringLiteral("bash"),
                              QStringList{raiz.filePath(QStringLiteral("scripts/run.sh"))} + argumentos, entorno,
                              raiz.path(), 60000, delante);
    }

    // How many times the package setup ran.
    int setupsCorridos() const
    {
        QFile f(raiz.filePath(QStringLiteral("setup-corridas")));
        return f.open(QIODevice::ReadOnly) ? static_cast<int>(f.readAll().count('\n')) : 0;
    }

    // The rows of TA_COTIZACION of build/cotizaciones.sqlite, each "dólar euro real".
    QStringList filas()
    {
        cSesionDatos sesion(raiz.filePath(QStringLiteral("build")) + u'/');
        sesion.BaseDatos = QStringLiteral("cotizaciones");
        sesion.Conectar(false, 3, QString(), true, true);
        if (!sesion.Conectado()) { return {QStringLiteral("(no abre)")}; }
        QStringList filas;
        auto rs =
            sesion.AbrirRecordset(QStringLiteral("SELECT Moneda2, Moneda3, Moneda4 FROM TA_COTIZACION"), nullptr, 0, 1);
        for (; !rs->eof(); rs->moverSiguiente()) {
            filas << rs->campo(QStringLiteral("Moneda2")).texto + u' ' + rs->campo(QStringLiteral("Moneda3")).texto +
                         u' ' + rs->campo(QStringLiteral("Moneda4")).texto;
        }
        return filas;
    }

    QTemporaryDir raiz;
    ServidorHttps servidor{{{QStringLiteral("/v1/dolares/oficial"), respuesta(R"({"venta": 1060.5})")},
                            {QStringLiteral("/v1/cotizaciones/eur"), respuesta(R"([{"venta": 1234.5}])")},
                            {QStringLiteral("/v1/cotizaciones/brl"), respuesta(R"({"venta": 190.25})")}}};
};

// Without a display: one line says so, then the unattended run records and prints its
// line. The second run (a variable naming a display that is gone counts as none) skips the
// setup and prints nothing of its own before the program; a changed setup runs again.
TEST_F(ScriptRunTest, SinPantallaGrabaEnLugarDeMostrarLaVentana)
{
    const Corrida primera = correr({});
    EXPECT_EQ(primera.estado, 0) << qPrintable(primera.error);
    EXPECT_TRUE(primera.error.startsWith(LineaSinPantalla)) << qPrintable(primera.error);
    EXPECT_TRUE(primera.salida.startsWith(QStringLiteral("Cotización grabada el "))) << qPrintable(primera.salida);
    EXPECT_TRUE(primera.salida.contains(QStringLiteral("dólar 1060.5, euro 1234.5, real 190.25")))
        << qPrintable(primera.salida);
    EXPECT_EQ(filas(), QStringList{QStringLiteral("1060.5 1234.5 190.25")});
    EXPECT_EQ(setupsCorridos(), 1);

    const Corrida segunda = correr({}, {{QStringLiteral("DISPLAY"), QStringLiteral(":77")}});
    EXPECT_EQ(segunda.estado, 0) << qPrintable(segunda.error);
    EXPECT_TRUE(segunda.error.startsWith(LineaSinPantalla)) << qPrintable(segunda.error);
    EXPECT_TRUE(segunda.salida.startsWith(QStringLiteral("Cotización sin cambios"))) << qPrintable(segunda.salida);
    EXPECT_EQ(filas().size(), 1);
    EXPECT_EQ(setupsCorridos(), 1);

    escribir(raiz.filePath(QStringLiteral("scripts/setup.sh")), "# otro paquete\n");
    EXPECT_EQ(correr({}).estado, 0);
    EXPECT_EQ(setupsCorridos(), 2);
}

// Arguments go to CotizacionAuto unchanged, display or not, and no line of the script's.
TEST_F(ScriptRunTest, LosArgumentosVanAlProgramaSinCambios)
{
    const Corrida c = correr({QStringLiteral("@ParametroAdicional=AUTO;")});
    EXPECT_EQ(c.estado, 0) << qPrintable(c.error);
    EXPECT_FALSE(c.error.contains(QStringLiteral("No responde ninguna pantalla"))) << qPrintable(c.error);
    EXPECT_TRUE(c.salida.startsWith(QStringLiteral("Cotización grabada el "))) << qPrintable(c.salida);
    EXPECT_EQ(filas().size(), 1);
}

// With a display the window, as always: still up when the run is stopped after a few
// seconds, and nothing recorded.
TEST_F(ScriptRunTest, ConPantallaMuestraLaVentana)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty()) { GTEST_SKIP() << "xvfb-run missing"; }
    const Corrida c = correr({}, {},
                             {QStringLiteral("xvfb-run"), QStringLiteral("-a"), QStringLiteral("-s"),
                              QStringLiteral("-nolisten tcp"), QStringLiteral("timeout"), QStringLiteral("5")});
    // timeout's status for a program it had to stop.
    EXPECT_EQ(c.estado, 124) << qPrintable(c.error);
    EXPECT_FALSE(c.error.contains(QStringLiteral("No responde ninguna pantalla"))) << qPrintable(c.error);
    EXPECT_TRUE(c.salida.isEmpty()) << qPrintable(c.salida);
    EXPECT_TRUE(filas().isEmpty());
}

}  // namespace
