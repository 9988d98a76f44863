/*
 * FmtMoneda is tested here against a table of amount, decimals, grouping, the session's
 * CantidadDecimales setting and expected text, all in the test context's regional settings: comma
 * for decimals, dot for grouping. Each table case must also show no operator box. The failure
 * tests script the operator's answers in order, then count the boxes shown and check the string
 * returned. An Abortar or Cancelar answer returns an empty string, Ignorar continues with the
 * amount at 0, and Reintentar shows the box again.
 */
#include "app/fmt_moneda.h"

#include "contexto_prueba.h"

#include <gtest/gtest.h>

namespace {

struct CasoFmt {
    const char* importe;
    int decimales;
    bool agrupar;
    const char* cantidadDecimales;  // session setting CantidadDecimales
    const char* esperado;
};

// Lets gtest name a failing parameter readably instead of dumping the struct's bytes.
void PrintTo(const CasoFmt& c, std::ostream* os)
{
    *os << '"' << c.importe << "\" " << c.decimales << (c.agrupar ? " agrupado" : "") << " -> " << c.esperado;
}

class FmtMonedaTest : public ::testing::TestWithParam<CasoFmt> {};

TEST_P(FmtMonedaTest, FormateaConLaConfiguracionRegional)
{
    const CasoFmt& c = GetParam();
    ContextoPrueba p;
    p.ctx->ajustes.CantidadDecimales = QString::fromUtf8(c.cantidadDecimales);
    EXPECT_EQ(FmtMoneda(*p.ctx, QString::fromUtf8(c.importe), c.decimales, c.agrupar), QString::fromUtf8(c.esperado));
    EXPECT_TRUE(p.operador->cajas.empty());
}

// Reading the table: -2 means a whole number and -3 returns the text unchanged. 0 takes the
// workstation's currency decimals, two here. -1 takes CantidadDecimales from its leading number
// ("3 decimales" gives 3, "0.1e1" gives 1, "2.5" gives 2), and a blank setting falls back to two.
// Halves go to even: 2.125 gives 2,12, 2.135 gives 2,14 and 0.5 gives 0. 999.995 carries into a
// new thousands group. -0.001 loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Casos, FmtMonedaTest,
    ::testing::Values(
        CasoFmt{"1060.5", 2, false, "", "1060,50"}, CasoFmt{"1050.5", 2, false, "", "1050,50"},
        CasoFmt{"1234567.891", 2, true, "", "1.234.567,89"}, CasoFmt{"1234567.891", -2, true, "", "1.234.568"},
        CasoFmt{"1234567.891", -2, false, "", "1234568"}, CasoFmt{"no es un número", -3, false, "", "no es un número"},
        CasoFmt{"1060.5", -3, true, "", "1060.5"},
        CasoFmt{"1060.5", 0, false, "", "1060,50"},     // the workstation's currency decimals
        CasoFmt{"1060.5", -1, false, "3", "1060,500"},  // CantidadDecimales
        CasoFmt{"1060.5", -1, false, "3 decimales", "1060,500"},
        CasoFmt{"1060.5", -1, false, " ", "1060,50"},  // blank setting: currency decimals
        // Read as the configuration reads the same setting: line ends skipped, an exponent counts.
        CasoFmt{"1060.5", -1, false, "\r\n3", "1060,500"}, CasoFmt{"1060.5", -1, false, "0.1e1", "1060,5"},
        CasoFmt{"1060.5", -1, false, "1e", "1060,5"}, CasoFmt{"1060.5", -1, false, "2.5", "1060,50"},
        CasoFmt{"2.125", 2, false, "", "2,12"},  // halves to even
        CasoFmt{"2.135", 2, false, "", "2,14"}, CasoFmt{"2.5", -2, false, "", "2"}, CasoFmt{"3.5", -2, false, "", "4"},
        CasoFmt{"0.5", -2, false, "", "0"}, CasoFmt{"-1234.5", 2, true, "", "-1.234,50"},
        CasoFmt{"-2.5", -2, false, "", "-2"}, CasoFmt{"-0.001", 2, false, "", "0,00"},
        CasoFmt{"999.995", 2, true, "", "1.000,00"}, CasoFmt{"0", 2, false, "", "0,00"},
        CasoFmt{"", 2, false, "", "0,00"}, CasoFmt{"12.3456", 6, false, "", "12,345600"},
        CasoFmt{"1000", 2, true, "", "1.000,00"}, CasoFmt{"100", 2, true, "", "100,00"}));

TEST(FmtMonedaFallos, ImporteNoNumericoSeReportaComoFmtMoneda)
{
    ContextoPrueba p;
    // The only answer is Abortar, so the one box ends the call with an empty string.
    p.operador->respuestas = {respuesta::Abortar};
    EXPECT_EQ(FmtMoneda(*p.ctx, QStringLiteral("abc"), 2, false), QString());
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    EXPECT_TRUE(p.operador->cajas[0].titulo.contains(QStringLiteral(" - FmtMoneda Aviso al operador!!! - 2 ")));
    EXPECT_EQ(p.operador->cajas[0].estilo, 18);
}

TEST(FmtMonedaFallos, IgnorarSigueConElPasoSiguiente)
{
    ContextoPrueba p;
    p.operador->respuestas = {respuesta::Ignorar};
    // The amount stays 0 and the rest of the formatting runs.
    EXPECT_EQ(FmtMoneda(*p.ctx, QStringLiteral("abc"), 2, false), QStringLiteral("0,00"));
    EXPECT_EQ(p.operador->cajas.size(), 1u);
}

TEST(FmtMonedaFallos, ReintentarRepiteElPaso)
{
    ContextoPrueba p;
    // Each Reintentar shows the box again, and the final Cancelar ends the call, which makes three
    // boxes in all.
    p.operador->respuestas = {respuesta::Reintentar, respuesta::Reintentar, respuesta::Cancelar};
    EXPECT_EQ(FmtMoneda(*p.ctx, QStringLiteral("abc"), 2, false), QString());
    EXPECT_EQ(p.operador->cajas.size(), 3u);
}

TEST(FmtMonedaFallos, UnAjusteDeDecimalesDesbordadoSeReportaComoFmtMoneda)
{
    ContextoPrueba p;
    // The setting overflows while it is being read. The box still names FmtMoneda and quotes error
    // 6.
    p.ctx->ajustes.CantidadDecimales = QStringLiteral("1e999");
    p.operador->respuestas = {respuesta::Abortar};
    EXPECT_EQ(FmtMoneda(*p.ctx, QStringLiteral("1"), -1, false), QString());
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    EXPECT_TRUE(p.operador->cajas[0].titulo.contains(QStringLiteral(" - FmtMoneda ")));
    EXPECT_TRUE(p.operador->cajas[0].texto.startsWith(QStringLiteral("Ha ocurrido el Siguiente Error (6)")))
        << qPrintable(p.operador->cajas[0].texto);
}

TEST(FmtMonedaFallos, DecimalesNegativosNoEspecialesSonUnError)
{
    ContextoPrueba p;
    p.operador->respuestas = {respuesta::Abortar};
    // Only -1, -2 and -3 have a meaning among negative decimals, so -5 raises a box and gives an
    // empty result.
    EXPECT_EQ(FmtMoneda(*p.ctx, QStringLiteral("1"), -5, false), QString());
    EXPECT_EQ(p.operador->cajas.size(), 1u);
}

}  // namespace
