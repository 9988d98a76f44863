// The transaction guard over the real SQLite ODBC driver: every way out of its
// scope without confirmar() rolls back; confirmar() keeps the rows.
#include "odbc/transaccion.h"
#include "ado_prueba.h"

namespace {

class TransaccionTest : public ConexionSqlitePrueba {
protected:
    void SetUp() override
    {
        ConexionSqlitePrueba::SetUp();
        conexion.ejecutar(QStringLiteral("CREATE TABLE t (n INTEGER PRIMARY KEY)"));
    }
};

TEST_F(TransaccionTest, ConfirmadaGuardaLasFilas)
{
    {
        Transaccion t(conexion);
        conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES (1)"));
        t.confirmar();
        EXPECT_FALSE(t.abierta());
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT n FROM t")), 1);
}

TEST_F(TransaccionTest, CadaSalidaSinConfirmarDeshaceYDejaCerradaLaTransaccion)
{
    const std::vector<std::pair<const char*, std::function<void()>>> salidas = {
        {"fin del bloque",
         [&] {
             Transaccion t(conexion);
             conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES (1)"));
         }},
        {"una excepción",
         [&] {
             try {
                 Transaccion t(conexion);
                 conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES (1)"));
                 throw ErrorEjecucion(err::ErrorProveedor, QStringLiteral("abandonado"));
             } catch (const ErrorEjecucion&) {
             }
         }},
    };
    for (const auto& [nombre, salida] : salidas) {
        salida();
        EXPECT_EQ(contar(QStringLiteral("SELECT n FROM t")), 0) << nombre;
        // No transaction is left open: a new one can begin.
        EXPECT_NO_THROW(Transaccion otra(conexion)) << nombre;
    }
}

TEST_F(TransaccionTest, LosErroresDeLaSentenciaFallidaSobrevivenAlDeshacer)
{
    try {
        Transaccion t(conexion);
        conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES (1)"));
        conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES (1)"));  // duplicate key
        t.confirmar();
        FAIL() << "the duplicate key was accepted";
    } catch (const ErrorEjecucion&) {
    }
    ASSERT_GE(conexion.errores().cantidad(), 1);
    EXPECT_TRUE(conexion.errores().item(0).descripcion.contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive))
        << conexion.errores().item(0).descripcion.toStdString();
    EXPECT_EQ(contar(QStringLiteral("SELECT n FROM t")), 0);
}

}  // namespace
