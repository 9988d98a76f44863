// The start-up's policy and its run on the embedded database.
#include "startup/iniciar_sistema.h"
#include "contexto_prueba.h"
#include "dialogo_guionado.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A step that throws ArgumentoInvalido returns false and start-up goes on, and a step that ends
// normally returns true. Any other error ends start-up with FalloInicio, the step's name and
// "Error N: text". A TerminarProceso raised inside a step keeps its own code and step name.
TEST(PoliticaInicio, UnFallo5SaltaElPasoYOtroTerminaConCinco)
{
    int despues = 0;
    EXPECT_FALSE(
        pasoInicio(QStringLiteral("Paso"), [] { throw ErrorEjecucion(err::ArgumentoInvalido, QStringLiteral("x")); }));
    EXPECT_TRUE(pasoInicio(QStringLiteral("Paso"), [&] { ++despues; }));
    EXPECT_EQ(despues, 1);
    try {
        pasoInicio(QStringLiteral("Colores"), [] { throw errorDe(err::Desbordamiento, QString()); });
        FAIL() << "no termino";
    } catch (const TerminarProceso& fin) {
        EXPECT_EQ(fin.codigo, salida::FalloInicio);
        EXPECT_EQ(fin.paso, QStringLiteral("Colores"));
        EXPECT_EQ(fin.motivo, QStringLiteral("Error 6: Desbordamiento"));
    }
    // An end decided inside a step passes through unchanged.
    try {
        pasoInicio(QStringLiteral("Afuera"),
                   [] { terminarInicio(salida::SesionNoAbierta, QStringLiteral("Adentro"), {}); });
        FAIL() << "no termino";
    } catch (const TerminarProceso& fin) {
        EXPECT_EQ(fin.codigo, salida::SesionNoAbierta);
        EXPECT_EQ(fin.paso, QStringLiteral("Adentro"));
    }
}

TEST(PoliticaInicio, ElFinQuedaEnElRegistroDeErrores)
{
    ContextoPrueba p;
    // The end is appended to the error log in the application folder, naming the start-up routine,
    // the step and the cause.
    informarFinDelInicio(*p.ctx, {salida::FalloInicio, QStringLiteral("Colores"), QStringLiteral("Error 6: x")});
    QFile log(p.carpeta() + QStringLiteral("RIZUD.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray linea = log.readAll();
    EXPECT_TRUE(linea.contains("Rutina: - IniciarSistema Mensaje El inicio termin")) << linea.constData();
    EXPECT_TRUE(linea.contains("\"Colores\": Error 6: x Respond")) << linea.constData();
}

TEST(IniciarSistema, AbreLaBaseEmbebidaYPreparaLaSesion)
{
    ContextoPrueba p;
    Contexto& ctx = *p.ctx;
    QString cadena;
    auto dialogo = std::make_shared<DialogoGuionado>();
    ctx.usarDialogoAcceso(dialogo);
    // The database's own login with the launch line's marker: it passes the check.
    IniciarSistema(
        ctx, false,
        QStringLiteral(
            "@DbName=cotizaciones; @Usuario=cotizaciones; @Password=cotizaciones; @ParametroAdicional=AUTO;"),
        cadena, 3);
    EXPECT_TRUE(ctx.sesion().Conectado());
    EXPECT_EQ(ctx.globales.ParametroAdicional, QStringLiteral("AUTO"));
    EXPECT_EQ(ctx.globales.UsuarioActual, QStringLiteral("cotizaciones"));
    EXPECT_EQ(ctx.globales.ClaveActual, QStringLiteral("* *"));
    EXPECT_TRUE(dialogo->mostrados.empty());
    EXPECT_EQ(p.operador->esperas, (std::vector<QString>{QStringLiteral("Iniciando Aplicacion")}));
    EXPECT_FALSE(p.operador->esperaVisible);
    EXPECT_EQ(ctx.globales.CajaActual, QStringLiteral("1"));
    EXPECT_FALSE(ctx.globales.SeccionEquipo.isEmpty());
    EXPECT_EQ(ctx.globales.CadenaDSN, QStringLiteral("DSN=cotizaciones; UID=cotizaciones; PWD=cotizaciones"));
    EXPECT_EQ(ctx.globales.TiempoEspera, 90);
    EXPECT_EQ(ctx.sesion().conexion().tiempoEsperaComando(), 90);
    EXPECT_EQ(ctx.rutaAplicacion().carpeta(), p.carpeta());
    EXPECT_TRUE(ctx.consultas().Habilitado);
    EXPECT_EQ(ctx.consultas().ArchivoConsultas, p.carpeta() + QStringLiteral("consultas.kvx"));
    EXPECT_EQ(QFileInfo(ctx.consultas().ArchivoConsultas).size(), 13222);
    EXPECT_EQ(ctx.ajustes.TablaConfiguracion, QStringLiteral("ta_configuracion"));  // the settings were loaded
    EXPECT_TRUE(cadena.isEmpty());
}

TEST(IniciarSistema, ConLaSesionYaAbiertaNoLeeLasClaves)
{
    ContextoPrueba p;
    p.abrirBase();
    p.ctx->globales.UsuarioActual = QStringLiteral("cotizaciones");
    p.ctx->globales.ClaveActual = QStringLiteral("cotizaciones");
    QString cadena;
    // With the session already open the launch line is not read, so ParametroAdicional stays empty
    // and the database does not change to "otra".
    IniciarSistema(*p.ctx, false, QStringLiteral("@DbName=otra; @ParametroAdicional=AUTO;"), cadena, 3);
    EXPECT_EQ(p.ctx->globales.ParametroAdicional, QString());
    EXPECT_EQ(p.ctx->sesion().BaseDatos, QStringLiteral("cotizaciones"));
    EXPECT_TRUE(QFileInfo::exists(p.carpeta() + QStringLiteral("consultas.kvx")));
}

TEST(IniciarSistema, SinNombreDeBaseNoHayCatalogoNiAjustes)
{
    ContextoPrueba p;
    QString cadena;
    // Without @DbName the embedded session still opens, but no catalogue is written and the DSN
    // text stays empty.
    IniciarSistema(*p.ctx, false, QStringLiteral("@ParametroAdicional=AUTO;"), cadena, 3);
    EXPECT_TRUE(p.ctx->sesion().Conectado());
    EXPECT_FALSE(QFileInfo::exists(p.carpeta() + QStringLiteral("consultas.kvx")));
    EXPECT_TRUE(p.ctx->globales.CadenaDSN.isEmpty());
}

// A scheduled run may have a display (a user's crontab, a task run while somebody
// is logged on): it still waits for nobody. The same wrong password in the window
// mode asks the operator, as the suite does.
TEST(IniciarSistema, UnaCorridaDesatendidaNoEsperaANadieAunqueHayaPantalla)
{
    // With AUTO the wrong password ends with UsuarioRechazado and shows no message box and no
    // dialog. Without it the operator is asked first and the end is the same. The wait window
    // appears in both runs.
    for (const bool desatendida : {true, false}) {
        SCOPED_TRACE(desatendida ? "desatendida" : "con ventana");
        ContextoPrueba p;
        auto dialogo = std::make_shared<DialogoGuionado>();
        p.ctx->usarDialogoAcceso(dialogo);
        QString cadena;
        const QString linea = QStringLiteral("@DbName=cotizaciones; @Usuario=cotizaciones; @Password=mala;") +
                              (desatendida ? QStringLiteral(" @ParametroAdicional=AUTO;") : QString());
        try {
            IniciarSistema(*p.ctx, false, linea, cadena, 3);
            FAIL() << "no termino";
        } catch (const TerminarProceso& fin) {
            EXPECT_EQ(fin.codigo, salida::UsuarioRechazado);
        }
        EXPECT_EQ(p.operador->cajas.empty(), desatendida);
        EXPECT_EQ(dialogo->mostrados.empty(), desatendida);
        // An unattended run must never report the operator as interactive.
        EXPECT_FALSE(p.ctx->operador().interactivo() && desatendida);
        // The wait window is no question: it is shown either way.
        EXPECT_EQ(p.operador->esperas, (std::vector<QString>{QStringLiteral("Iniciando Aplicacion")}));
    }
}

TEST(IniciarSistema, UnaSesionQueNoAbreTerminaConTres)
{
    ContextoPrueba p;
    // A folder under the database's file name cannot be opened, so start-up ends with
    // SesionNoAbierta.
    ASSERT_TRUE(QDir(p.carpeta()).mkdir(QStringLiteral("ROTA.sqlite")));
    QString cadena;
    try {
        IniciarSistema(*p.ctx, false, QStringLiteral("@DbName=ROTA;"), cadena, 3);
        FAIL() << "no termino";
    } catch (const TerminarProceso& fin) {
        EXPECT_EQ(fin.codigo, salida::SesionNoAbierta);
    }
}

}  // namespace
