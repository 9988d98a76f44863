// The statistics session on its embedded database and the command time-out from
// its "TimeOut" key.
#include "contexto_prueba.h"
#include "startup/conexion_inicio.h"

#include <gtest/gtest.h>
#include <QFileInfo>

namespace {

// SetUp opens the main embedded database first; the ASSERT there stops the test before any
// statistics work if it fails.
class EstadisticasTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(p.abrirBase().Conectado()); }

    // The statistics database with its configuration table as the test wants it.
    cSesionDatos& estadisticas()
    {
        // Connects only when not yet connected, so a test can write rows into the statistics table
        // before ConectarEstadisticas runs.
        cSesionDatos& e = p.ctx->sesionEstadisticas();
        if (!e.Conectado()) {
            e.BaseDatos = QStringLiteral("RI_RERIROZAZORI");
            e.Conectar(false, 3, QString(), true, false);
        }
        return e;
    }
    void ejecutarEnEstadisticas(const QString& sql)
    {
        long filas = 0;
        estadisticas().Ejecutar(sql, filas);
    }
    // The stored "TimeOut" rows, as "value" texts.
    QStringList filasTimeOut()
    {
        QStringList valores;
        auto rs = estadisticas().AbrirRecordset(
            QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'"), nullptr, 0, 1);
        for (; !rs->eof(); rs->moverSiguiente()) { valores << rs->campo(QStringLiteral("VALOR")).aTexto(); }
        return valores;
    }

    ContextoPrueba p;
};

TEST_F(EstadisticasTest, LaBaseDeEstadisticasSeCreaJuntoALaPrincipalConSuTablaDeConfiguracion)
{
    // With no TimeOut row stored, the key is written with 0 and the time-out falls back to 90
    // seconds.
    ConectarEstadisticas(*p.ctx);
    EXPECT_TRUE(p.ctx->sesionEstadisticas().Conectado());
    EXPECT_TRUE(QFileInfo::exists(p.carpeta() + QStringLiteral("RI_RERIROZAZORI.sqlite")));
    EXPECT_EQ(p.ctx->sesionEstadisticas().conexion().baseDatosPredeterminada(), QStringLiteral("RI_RERIROZAZORI"));
    // The missing key was written with 0; 90 seconds are used.
    EXPECT_EQ(p.ctx->globales.TiempoEspera, 90);
    EXPECT_EQ(filasTimeOut(), QStringList{QStringLiteral("0")});
}

// reescritoConCero says whether the stored value is expected to be replaced by "0" after the read,
// rather than left as inserted.
struct CasoTiempo {
    const char* nombre;
    const char* valor;  // the stored "TimeOut"
    int esperado;
    bool reescritoConCero;
};

class TiempoEspera : public EstadisticasTest, public ::testing::WithParamInterface<CasoTiempo> {};

// One row is inserted before connecting, and the operator must see no message box in any of these
// cases.
TEST_P(TiempoEspera, SaleDeLaClaveTimeOut)
{
    const CasoTiempo& c = GetParam();
    ejecutarEnEstadisticas(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TimeOut', '%1')")
                               .arg(QString::fromUtf8(c.valor)));
    ConectarEstadisticas(*p.ctx);
    EXPECT_EQ(p.ctx->globales.TiempoEspera, c.esperado);
    EXPECT_EQ(filasTimeOut(), QStringList{c.reescritoConCero ? QStringLiteral("0") : QString::fromUtf8(c.valor)});
    EXPECT_TRUE(p.operador->cajas.empty());
}

// "44.5" rounds half to even to 44, and " 30 s" yields its leading 30. Zero, a non-number and an
// empty value fall back to 90 and are rewritten as "0". 99999, beyond 16 bits, and -5 also give 90
// but their rows stay as stored. The name generator turns each case's nombre into the test name.
INSTANTIATE_TEST_SUITE_P(Tabla, TiempoEspera,
                         ::testing::Values(CasoTiempo{"Cuarenta5", "45", 45, false},
                                           CasoTiempo{"ConTextoDetras", " 30 s", 30, false},
                                           CasoTiempo{"MitadAlPar", "44.5", 44, false},
                                           CasoTiempo{"Cero", "0", 90, true}, CasoTiempo{"SinNumero", "abc", 90, true},
                                           CasoTiempo{"Vacio", "", 90, true},  // stored empty: read, and rewritten
                                           CasoTiempo{"MasDe16Bits", "99999", 90, false},
                                           CasoTiempo{"Negativo", "-5", 90, false}),
                         [](const auto& info) { return std::string(info.param.nombre); });

TEST_F(EstadisticasTest, UnaLecturaFallidaNoPisaLaClave)
{
    // A configuration table that the read cannot use (no ValorAux column) but a
    // write could: the read fails and is abandoned; nothing may be written.
    ejecutarEnEstadisticas(QStringLiteral("DROP TABLE TA_CONFIGURACION"));
    ejecutarEnEstadisticas(
        QStringLiteral("CREATE TABLE TA_CONFIGURACION (CLAVE TEXT, VALOR TEXT, Grupo TEXT, PoliticaNegocio INTEGER)"));
    ejecutarEnEstadisticas(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TimeOut', '45')"));
    // The read fails on the reshaped table, so the default of 90 holds and the stored 45 is not
    // overwritten.
    ConectarEstadisticas(*p.ctx);
    EXPECT_EQ(p.ctx->globales.TiempoEspera, 90);
    EXPECT_EQ(filasTimeOut(), QStringList{QStringLiteral("45")});
    ASSERT_FALSE(p.operador->cajas.empty());  // CfgKV reported its failure
}

// A main session pointing at a server that cannot be reached leaves the statistics session closed,
// and the time-out keeps its 90-second default.
TEST_F(EstadisticasTest, UnaBaseDeEstadisticasQueNoAbreDeja90)
{
    p.ctx->sesion().Servidor = QStringLiteral("127.0.0.1");  // no server listens there
    ConectarEstadisticas(*p.ctx);
    EXPECT_FALSE(p.ctx->sesionEstadisticas().Conectado());
    EXPECT_EQ(p.ctx->globales.TiempoEspera, 90);
}

// ConectarEstadisticas reads the stored 45 first, and ajustarConexionPrincipal then gives the main
// connection that command time-out and read-uncommitted isolation, so the two calls must run in
// this order.
TEST_F(EstadisticasTest, LaConexionPrincipalTomaElTiempoYLaLecturaNoConfirmada)
{
    ejecutarEnEstadisticas(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TimeOut', '45')"));
    ConectarEstadisticas(*p.ctx);
    ajustarConexionPrincipal(*p.ctx);
    EXPECT_EQ(p.ctx->sesion().conexion().tiempoEsperaComando(), 45);
    EXPECT_EQ(p.ctx->sesion().conexion().nivelAislamiento(), NivelLecturaNoConfirmada);
}

}  // namespace
