// The audit trail's row in V_MV_CPTEACCIONES on the embedded database: the
// statement's eleven literals and what the row holds.
#include "data/auditoria.h"
#include "contexto_prueba.h"
#include "data/contexto.h"
#include "data/nombre_ejecutable.h"
#include "data/traduccion_sqlite.h"

#include <gtest/gtest.h>

// Lets gtest print QString values as quoted text in failure messages.
inline void PrintTo(const QString& texto, std::ostream* os) { *os << '"' << texto.toStdString() << '"'; }

namespace {

class AuditoriaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        p.abrirBase();
        ASSERT_TRUE(p.ctx->sesion().Conectado());
        p.ctx->globales.UsuarioActual = QStringLiteral("ana");
        // Every statement that reaches the driver is kept.
        p.ctx->sesion().conexion().establecerTraductor([this](const QString& sql) {
            enviados.push_back(sql);
            return traducirParaSqlite(sql);
        });
    }

    void grabar(QString& idComplemento, bool alta, bool modificacion, bool error,
                const QString& detalle = QStringLiteral("Intento de inicio de sesion fallido"))
    {
        // A fixed clock makes the FECHAHORA literal predictable.
        GrabaAccion(
            *p.ctx, [] { return FechaHora::desde(QDateTime(QDate(2026, 12, 8), QTime(14, 5, 33))); }, QString(),
            QString(), idComplemento, alta, modificacion, false, detalle, QString(), error);
    }

    std::vector<QString> filas(const char* columna)
    {
        std::vector<QString> salida;
        auto rs =
            p.ctx->sesion().AbrirRecordset(QStringLiteral("SELECT * FROM MV_CPTEACCIONES ORDER BY id"), nullptr, 0, 1);
        // Both bof and eof are checked, so an empty table gives an empty vector.
        for (; !rs->bof() && !rs->eof(); rs->moverSiguiente()) {
            salida.push_back(rs->campo(QLatin1String(columna)).aTexto());
        }
        return salida;
    }

    ContextoPrueba p;
    std::vector<QString> enviados;
};

TEST_F(AuditoriaTest, ElIntentoFallidoEscribeLasOnceColumnasEnOrden)
{
    p.ctx->globales.ParametroAdicional = QStringLiteral("AUTO");
    QString id = QStringLiteral("0");
    grabar(id, true, false, false);
    ASSERT_EQ(enviados.size(), 1u);
    // The detail text lands in SYSTEMUSER, and ParametroAdicional is appended to the executable
    // name after a blank.
    EXPECT_EQ(enviados[0],
              " INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,FECHAHORA,"
              "Usuario,PC,SYSTEMUSER,Proceso,ProcesoLote,Cuenta) VALUES ('    ','',0,'A',"
              "'08/12/2026 14:05:33','ana','" +
                  p.ctx->equipo().NombrePC() + "','Intento de inicio de sesion fallido','" + nombreEjecutable() +
                  " AUTO','','')");
    EXPECT_EQ(filas("Tipo_accion"), (std::vector<QString>{"A"}));
    EXPECT_EQ(filas("IdComplemento"), (std::vector<QString>{"0"}));
    EXPECT_TRUE(p.ctx->CamposSQL.empty());
}

TEST_F(AuditoriaTest, TipoDeAccionYComplementoVacio)
{
    // An error outranks alta, which outranks modificacion, and neither flag gives B.
    const struct {
        bool alta, modificacion, error;
        const char* tipo;
    } casos[] = {
        {true, true, true, "ER"}, {true, true, false, "A"}, {false, true, false, "M"}, {false, false, false, "B"}};
    for (const auto& c : casos) {
        QString id;
        grabar(id, c.alta, c.modificacion, c.error);
        // An empty complement is replaced by "0" in the caller's own variable.
        EXPECT_EQ(id, QStringLiteral("0")) << "the caller's variable becomes 0";
    }
    EXPECT_EQ(filas("Tipo_accion"), (std::vector<QString>{"ER", "A", "M", "B"}));
    EXPECT_EQ(filas("IdComplemento"), (std::vector<QString>{"0", "0", "0", "0"}));
}

TEST_F(AuditoriaTest, UnNombreConApostrofeSeGuardaTalCualYNoCambiaLaSentencia)
{
    // The name typed in the access dialog, before the user is authenticated.
    p.ctx->globales.UsuarioActual = QStringLiteral("o'brien'); DELETE FROM MV_CPTEACCIONES; --");
    QString id = QStringLiteral("0");
    // The detail has 300 characters; only 255 are stored.
    grabar(id, true, false, false, QString(300, u'd'));
    EXPECT_EQ(filas("Usuario"), (std::vector<QString>{p.ctx->globales.UsuarioActual}));
    EXPECT_EQ(filas("SYSTEMUSER"), (std::vector<QString>{QString(255, u'd')}));
}

TEST_F(AuditoriaTest, UnComplementoQueNoEsUnEnteroNoGrabaNadaNiAvisa)
{
    // Complements that do not parse as integers send no statement, store no row and show no box.
    for (const char* valor : {"1; DELETE FROM MV_CPTEACCIONES", "1.5", "x"}) {
        QString id = QLatin1String(valor);
        grabar(id, true, false, false);
    }
    EXPECT_TRUE(enviados.empty());
    EXPECT_TRUE(filas("id").empty());
    EXPECT_TRUE(p.operador->cajas.empty());
    // Blanks around an integer are accepted, so " 42 " is stored as 42.
    QString id = QStringLiteral(" 42 ");
    grabar(id, true, false, false);
    EXPECT_EQ(filas("IdComplemento"), (std::vector<QString>{"42"}));
}

TEST_F(AuditoriaTest, UnaVistaQueFaltaPierdeLaFilaSinAvisoYDejaLosErrores)
{
    p.ejecutar(QStringLiteral("DROP VIEW V_MV_CPTEACCIONES"));
    QString id = QStringLiteral("0");
    EXPECT_NO_THROW(grabar(id, true, false, false));
    EXPECT_TRUE(p.operador->cajas.empty());
    // The failed insert leaves its entries in the connection's error list.
    EXPECT_GT(p.ctx->sesion().conexion().errores().cantidad(), 0) << "the list is not cleared";
}

}  // namespace
