// Field conversions and the splitting of batches into lines.
#include "odbc/ado.h"
#include "odbc/sql_lineas.h"

#include "errores_prueba.h"

#include <gtest/gtest.h>

namespace {

// Builds a non-null field named c that holds the text the way a driver hands it over.
Campo campo(const QString& texto)
{
    Campo c;
    c.nombre = QStringLiteral("c");
    c.nulo = false;
    c.texto = texto;
    return c;
}

// Amounts keep four decimals: 1060.5 is 10'605'000 units, and 922337203685477.5807 is the int64
// maximum. A fifth decimal does not raise the fourth, so 1234.56785 gives 12'345'678.
TEST(Campo, ImportesExactosDesdeElTextoInvariante)
{
    const struct {
        const char* texto;
        int64_t unidades;
    } casos[] = {{"1060.5", 10'605'000},
                 {"1060.5000", 10'605'000},
                 {"1234.5679", 12'345'679},
                 {"-3.25", -32'500},
                 {"0", 0},
                 {"922337203685477.5807", 9'223'372'036'854'775'807LL},
                 {"1234.56785", 12'345'678}};
    for (const auto& c : casos) { EXPECT_EQ(campo(c.texto).aMoneda(), Moneda::desdeUnidades(c.unidades)) << c.texto; }
    EXPECT_EQ(numeroDeError([] { campo(QStringLiteral("abc")).aMoneda(); }), err::TiposNoCoinciden);
    // A default Campo counts as null and is refused with ErrorUsoNulo instead of being read as 0.
    EXPECT_EQ(numeroDeError([] { Campo().aMoneda(); }), ErrorUsoNulo);
}

TEST(Campo, FechasEnLasFormasQueDevuelvenLosDrivers)
{
    const QDate dia(2026, 12, 8);
    const struct {
        const char* texto;
        QDateTime esperado;
    } casos[] = {
        {"2026-12-08 14:05:33", QDateTime(dia, QTime(14, 5, 33))},
        {"2026-12-08 14:05:33.870", QDateTime(dia, QTime(14, 5, 33, 870))},
        {"2026-12-08 14:05:33.8700000", QDateTime(dia, QTime(14, 5, 33, 870))},
        {"2026-12-08T14:05:33", QDateTime(dia, QTime(14, 5, 33))},
        {"2026-12-08 14:05", QDateTime(dia, QTime(14, 5))},
        {"2026-12-08", QDateTime(dia, QTime(0, 0))},
    };
    // Fractions beyond milliseconds are cut to them (.8700000 is 870 ms), and a missing time is
    // midnight. Impossible days or hours are refused like foreign formats.
    for (const auto& c : casos) { EXPECT_EQ(campo(c.texto).aFechaHora(), FechaHora::desde(c.esperado)) << c.texto; }
    for (const char* malo : {"08/12/2026", "2026-02-30 10:00:00", "2026-12-08 25:00:00", "hoy"}) {
        EXPECT_EQ(numeroDeError([&] { campo(malo).aFechaHora(); }), err::TiposNoCoinciden) << malo;
    }
    EXPECT_EQ(numeroDeError([] { Campo().aFechaHora(); }), ErrorUsoNulo);
}

TEST(SqlLineas, UnLoteSeDivideEnSusLineasNoVacias)
{
    const struct {
        QString lote;
        std::vector<QString> lineas;
    } casos[] = {
        {"BEGIN TRANSACTION \r\r\rINSERT a\rINSERT b\r", {"BEGIN TRANSACTION ", "INSERT a", "INSERT b"}},
        {"uno\r\ndos\nTres", {"uno", "dos", "Tres"}},
        {"INSERT 'a\rb'\rSELECT [x\ry]", {"INSERT 'a\rb'", "SELECT [x\ry]"}},
        {"SELECT 'it''s\r' \r  \r", {"SELECT 'it''s\r' "}},
        {"", {}},
    };
    // Lines end at \r, \n or \r\n, and blank lines are dropped. A break inside a quoted literal,
    // where '' is an escaped quote, or inside brackets stays in its statement.
    for (const auto& c : casos) { EXPECT_EQ(dividirPorLineas(c.lote), c.lineas) << c.lote.toStdString(); }
}

}  // namespace
