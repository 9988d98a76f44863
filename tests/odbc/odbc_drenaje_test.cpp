// Draining the results of a statement batch: every result is read, also after a
// first result without rows, and a driver stuck on one error cannot fill the list.
#include "odbc/odbc_drenaje.h"
#include "ado_prueba.h"

#include <deque>

namespace {

ErrorConexion registro(long numero, const char* estado, const char* texto)
{
    return {numero, QString::fromLatin1(texto), QString::fromLatin1(estado)};
}

// Answers SQLMoreResults from a script; after the script, SQL_NO_DATA.
struct Guion {
    std::deque<odbc::ResultadoSiguiente> pasos;
    int llamadas = 0;
    odbc::ResultadoSiguiente operator()()
    {
        ++llamadas;
        if (pasos.empty()) { return {SQL_NO_DATA, {}}; }
        auto r = pasos.front();
        pasos.pop_front();
        return r;
    }
};

TEST(DrenarResultados, RecogeLosErroresDeCadaResultadoYCuentaLosDemas)
{
    Guion guion;
    guion.pasos = {
        {SQL_SUCCESS, {}},
        {SQL_ERROR, {registro(2627, "23000", "Violation of PRIMARY KEY"), registro(3621, "01000", "terminated")}},
        {SQL_SUCCESS_WITH_INFO, {registro(5701, "01000", "Changed database context")}},
        {SQL_ERROR, {registro(547, "23000", "FOREIGN KEY")}}};
    std::vector<ErrorConexion> acumulados;
    bool fallo = false;
    int resultados = 0;
    odbc::drenarResultados(SQL_SUCCESS, PlataformaDatos::SqlServer, std::ref(guion), acumulados, fallo,
                           [&] { ++resultados; });
    EXPECT_TRUE(fallo);
    ASSERT_EQ(acumulados.size(), 3u);
    EXPECT_EQ(acumulados[0].numeroNativo, 2627);
    EXPECT_EQ(acumulados[1].numeroNativo, 3621);
    EXPECT_EQ(acumulados[2].numeroNativo, 547);
    EXPECT_EQ(resultados, 2);
    EXPECT_EQ(guion.llamadas, 5);
}

TEST(DrenarResultados, ElMismoErrorOtraVezDetieneElDrenaje)
{
    const odbc::ResultadoSiguiente atascado{SQL_ERROR, {registro(0, "HY000", "connection is busy")}};
    Guion guion;
    for (int i = 0; i < 1000; ++i) { guion.pasos.push_back(atascado); }
    std::vector<ErrorConexion> acumulados;
    bool fallo = false;
    odbc::drenarResultados(SQL_SUCCESS, PlataformaDatos::SqlServer, std::ref(guion), acumulados, fallo, {});
    EXPECT_TRUE(fallo);
    EXPECT_EQ(acumulados.size(), 1u);
    EXPECT_EQ(guion.llamadas, 2);
}

TEST(DrenarResultados, UnErrorDeSecuenciaEsElFinDelLote)
{
    Guion guion;
    guion.pasos = {{SQL_ERROR, {registro(0, "HY010", "Function sequence error")}}, {SQL_SUCCESS, {}}};
    std::vector<ErrorConexion> acumulados;
    bool fallo = false;
    odbc::drenarResultados(SQL_SUCCESS, PlataformaDatos::SqlServer, std::ref(guion), acumulados, fallo, {});
    EXPECT_FALSE(fallo);
    EXPECT_TRUE(acumulados.empty());
    EXPECT_EQ(guion.llamadas, 1);
}

TEST(DrenarResultados, UnPrimerResultadoSinFilasTambienSeDrena)
{
    // "UPDATE ... WHERE 0" then an INSERT that fails: SQL Server answers
    // SQL_NO_DATA first, and the INSERT's error comes with the next result.
    for (PlataformaDatos plataforma : {PlataformaDatos::SqlServer, PlataformaDatos::Sqlite}) {
        Guion guion;
        guion.pasos = {{SQL_ERROR, {registro(547, "23000", "FOREIGN KEY"), registro(3621, "01000", "terminated")}}};
        std::vector<ErrorConexion> acumulados;
        bool fallo = false;
        odbc::drenarResultados(SQL_NO_DATA, plataforma, std::ref(guion), acumulados, fallo, {});
        EXPECT_TRUE(fallo);
        ASSERT_EQ(acumulados.size(), 2u);
        EXPECT_EQ(acumulados[0].numeroNativo, 547);
    }
}

TEST(DrenarResultados, TrasUnPrimerFalloSoloSqlServerTieneMasResultados)
{
    Guion guion;
    guion.pasos = {{SQL_ERROR, {registro(1, "HY000", "otro")}}};
    std::vector<ErrorConexion> acumulados;
    bool fallo = false;
    odbc::drenarResultados(SQL_ERROR, PlataformaDatos::Sqlite, std::ref(guion), acumulados, fallo, {});
    EXPECT_EQ(guion.llamadas, 0);
    odbc::drenarResultados(SQL_ERROR, PlataformaDatos::SqlServer, std::ref(guion), acumulados, fallo, {});
    EXPECT_EQ(guion.llamadas, 2);
    EXPECT_EQ(acumulados.size(), 1u);
}

// The embedded driver: a statement whose first result is SQL_NO_DATA is drained
// and leaves the connection ready for the next one, with no error.
using DrenajeEmbebido = ConexionSqlitePrueba;

TEST_F(DrenajeEmbebido, UnaSentenciaSinFilasAfectadasSeDrenaYSigue)
{
    conexion.ejecutar(QStringLiteral("CREATE TABLE t (a TEXT NOT NULL)"));
    EXPECT_EQ(conexion.ejecutar(QStringLiteral("UPDATE t SET a = 'x' WHERE 0")), 0);
    EXPECT_EQ(conexion.ejecutar(QStringLiteral("DELETE FROM t WHERE a = 'nada'")), 0);
    EXPECT_EQ(conexion.errores().cantidad(), 0);
    EXPECT_EQ(conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES ('y')")), 1);
    // A failure after them still reaches the list, once.
    EXPECT_EQ(numeroDeError([&] { conexion.ejecutar(QStringLiteral("INSERT INTO t VALUES (NULL)")); }),
              err::ErrorProveedor);
    EXPECT_EQ(conexion.errores().cantidad(), 1);
}

}  // namespace
