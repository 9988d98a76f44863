/*
 * Checks the value types' conversions. Moneda parses invariant text into whole ten-thousandths,
 * rounding half to even, and overflow raises error 6. It also checks Moneda's shortest text form,
 * FechaHora as a count of fractional days from a fixed zero day, and valorNumerico, which reads
 * the number at the start of a text. enteroDe16Bits rounds to a 16-bit integer and throws when the
 * value is out of range. Each case states its input and the exact value expected, so a change in
 * rounding or in accepted syntax fails here first.
 */
#include "platform/error_ejecucion.h"
#include "platform/fecha_hora.h"
#include "platform/moneda.h"
#include "platform/valor_numerico.h"

#include <gtest/gtest.h>

namespace {

struct CasoMoneda {
    const char* texto;
    int64_t diezMilesimos;  // expected; INT64_MIN: not a number
};

// gtest calls this to print a parameter in failure output, so a failing case shows its input text
// instead of raw bytes.
void PrintTo(const CasoMoneda& c, std::ostream* os) { *os << '"' << c.texto << '"'; }

class MonedaDesdeTexto : public ::testing::TestWithParam<CasoMoneda> {};

// Worked rounding: "1234.56785" is 12345678.5 units, a tie, so it stays at the even 12345678.
// "1234.56775" is 12345677.5 and goes up to the even 12345678. "-2.00015" is -20001.5 and becomes
// -20002. "0.00005" is 0.5 and becomes 0. Any digit past the half, as in
// "1234.567850000000000000001", breaks the tie upward.
TEST_P(MonedaDesdeTexto, RedondeaACuatroDecimalesMitadAPar)
{
    const auto r = Moneda::desdeTextoInvariante(QString::fromUtf8(GetParam().texto));
    if (GetParam().diezMilesimos == INT64_MIN) {
        EXPECT_FALSE(r.has_value());
    } else {
        ASSERT_TRUE(r.has_value()) << GetParam().texto;
        EXPECT_EQ(r->unidades(), GetParam().diezMilesimos) << GetParam().texto;
    }
}

// Accepted forms include surrounding spaces, a leading plus, a missing integer or fraction part
// and exponents, and "1e-400" rounds to 0 rather than failing. An empty text, a lone sign or dot,
// two dots, a comma decimal and a bare exponent give no value.
INSTANTIATE_TEST_SUITE_P(Casos, MonedaDesdeTexto,
                         ::testing::Values(CasoMoneda{"1060.5", 10605000}, CasoMoneda{"1234.56789", 12345679},
                                           CasoMoneda{"1234.56785", 12345678}, CasoMoneda{"1234.56775", 12345678},
                                           CasoMoneda{"1234.567850000000000000001", 12345679},  // beyond the half: up
                                           CasoMoneda{"-2.00005", -20000}, CasoMoneda{"-2.00015", -20002},
                                           CasoMoneda{"0", 0}, CasoMoneda{" 12 ", 120000}, CasoMoneda{"1e3", 10000000},
                                           CasoMoneda{"1.5E-2", 150}, CasoMoneda{".5", 5000}, CasoMoneda{"5.", 50000},
                                           CasoMoneda{"+7", 70000}, CasoMoneda{"0.00005", 0}, CasoMoneda{"0.000051", 1},
                                           CasoMoneda{"1e-400", 0}, CasoMoneda{"", INT64_MIN},
                                           CasoMoneda{"-", INT64_MIN}, CasoMoneda{"1.2.3", INT64_MIN},
                                           CasoMoneda{"abc", INT64_MIN}, CasoMoneda{"1e", INT64_MIN},
                                           CasoMoneda{"1,5", INT64_MIN}, CasoMoneda{".", INT64_MIN}));

// 1e20 is 1e24 ten-thousandths, far past the int64 range of about 9.2e18, so parsing throws error
// 6 instead of returning no value. desdeDouble throws the same kind of error.
TEST(MonedaTest, DesbordamientoEsElError6)
{
    try {
        Moneda::desdeTextoInvariante(QStringLiteral("1e20"));
        FAIL();
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.numero(), err::Desbordamiento);
    }
    EXPECT_THROW(Moneda::desdeDouble(1e300), ErrorEjecucion);
}

// Trailing zeros are dropped: 10605000 units give "1060.5", -25 units give "-0.0025", and zero is
// written as a bare "0".
TEST(MonedaTest, TextoInvarianteMasCorto)
{
    EXPECT_EQ(Moneda::desdeUnidades(10605000).aTexto(), QStringLiteral("1060.5"));
    EXPECT_EQ(Moneda::desdeUnidades(-25).aTexto(), QStringLiteral("-0.0025"));
    EXPECT_EQ(Moneda::desdeUnidades(0).aTexto(), QStringLiteral("0"));
}

// Day zero equals a default FechaHora and reports esCero. Noon two calendar days later is 2.5, the
// fraction holding the time of day. Milliseconds survive the round trip through aQDateTime, and
// sinFraccionSegundo drops them.
TEST(FechaHoraTest, DiasDesdeElTreintaDeDiciembreDe1899)
{
    EXPECT_EQ(FechaHora::desde(QDateTime(QDate(1899, 12, 30), QTime(0, 0))).dias(), 0.0);
    // Two whole days after day zero plus half a day for noon give 2.5.
    EXPECT_EQ(FechaHora::desde(QDateTime(QDate(1900, 1, 1), QTime(12, 0))).dias(), 2.5);
    const FechaHora f = FechaHora::desde(QDateTime(QDate(2026, 12, 8), QTime(14, 5, 33, 870)));
    EXPECT_EQ(f.aQDateTime(), QDateTime(QDate(2026, 12, 8), QTime(14, 5, 33, 870)));
    EXPECT_EQ(f.sinFraccionSegundo().aQDateTime(), QDateTime(QDate(2026, 12, 8), QTime(14, 5, 33)));
    EXPECT_EQ(f.aIso8601(), QStringLiteral("2026-12-08T14:05:33"));
    EXPECT_EQ(f.aDdMmAaaa(), QStringLiteral("08/12/2026"));
    EXPECT_TRUE(FechaHora().esCero());
    EXPECT_EQ(FechaHora().aQDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
}

// valorNumerico keeps the longest leading number and ignores what follows: "12e" gives 12 because
// the exponent has no digits, and a text with no digits gives 0. enteroDe16Bits rounds half to
// even (2.5 to 2, 3.5 to 4) and throws once rounding passes 32767.
TEST(valorNumerico, ElNumeroAlPrincipioDelTexto)
{
    const std::pair<const char*, double> casos[] = {
        {"45", 45},    {"  45abc", 45}, {"-5", -5},      {"12.5", 12.5}, {".5", 0.5},
        {"1e3", 1000}, {"12e", 12},     {"abc", 0},      {"", 0},        {" ", 0},
        {"+", 0},      {".", 0},        {"2.5 kg", 2.5}, {"-", 0},       {"\n\t7", 7},
    };
    for (const auto& [texto, esperado] : casos) {
        EXPECT_DOUBLE_EQ(valorNumerico(QString::fromUtf8(texto)), esperado) << texto;
    }
    EXPECT_EQ(enteroDe16Bits(2.5), 2);
    EXPECT_EQ(enteroDe16Bits(3.5), 4);
    EXPECT_EQ(enteroDe16Bits(-32768), -32768);
    EXPECT_THROW(enteroDe16Bits(32767.5), ErrorEjecucion);
}

}  // namespace
