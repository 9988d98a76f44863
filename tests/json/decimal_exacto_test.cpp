// Exact decimals: reading, rounding to 28 significant digits and 28 decimals,
// the range, and the conversion to currency.
#include "json/decimal_exacto.h"
#include "platform/error_ejecucion.h"

#include <gtest/gtest.h>

namespace {

// What a text reads as: its shortest text, or the error number raised.
std::string leido(const QString& texto)
{
    try {
        return DecimalExacto::desdeTexto(texto).aTexto().toStdString();
    } catch (const ErrorEjecucion& e) {
        return "error " + std::to_string(e.numero());
    }
}

TEST(DecimalExacto, LecturaYRedondeo)
{
    const QString nueves28 = QString(28, u'9');
    const struct {
        QString texto;
        std::string esperado;
    } casos[] = {
        {"1060.5", "1060.5"},
        {"-0", "0"},
        {"+5", "5"},
        {".5", "0.5"},
        {"5.", "5"},
        {"00012.3400", "12.34"},
        {"1E+3", "1000"},
        {"25e-3", "0.025"},
        {"1e28", "10000000000000000000000000000"},
        // 29 significant digits are rounded to 28, halves to even.
        {"12345678901234567890123456789", "12345678901234567890123456790"},
        {"1.0000000000000000000000000005", "1"},
        {"1.0000000000000000000000000015", "1.000000000000000000000000002"},
        {"1.00000000000000000000000000050001", "1.000000000000000000000000001"},
        {"9.9999999999999999999999999995", "10"},
        // Below the 28th decimal place.
        {"1e-28", "0.0000000000000000000000000001"},
        {"1.5e-28", "0.0000000000000000000000000002"},
        {"2.5e-28", "0.0000000000000000000000000002"},
        {"5e-29", "0"},
        {"6e-29", "0.0000000000000000000000000001"},
        {"1e-999999999999", "0"},
        // Rounded once, at the 28th decimal: not first to 28 digits (1.5e-28) and then again.
        {"1.4" + nueves28 + "5e-28", "0.0000000000000000000000000001"},
        {"0e999999", "0"},
        {"0." + QString(100000, u'0') + "1", "0"},
        // The range: beyond 2^96 - 1 once rounded.
        {"7922816251426433759354395033e1", "79228162514264337593543950330"},
        {"1e29", "error 6"},
        {"1e999999999999", "error 6"},
        {QString(100000, u'1'), "error 6"},
        // Malformed runs.
        {"", "error 13"},
        {"-", "error 13"},
        {"+", "error 13"},
        {".", "error 13"},
        {"1.2.3", "error 13"},
        {"1e", "error 13"},
        {"1e+", "error 13"},
        {"e5", "error 13"},
        {"1-2", "error 13"},
        {"--1", "error 13"},
        {"1e5.5", "error 13"},
        {"1e5e5", "error 13"},
    };
    for (const auto& caso : casos) { EXPECT_EQ(leido(caso.texto), caso.esperado) << caso.texto.left(60).toStdString(); }
}

TEST(DecimalExacto, AMonedaRedondeaACuatroDecimalesAlPar)
{
    const struct {
        const char* texto;
        int64_t unidades;
    } casos[] = {
        {"1060.5", 10'605'000},
        {"1234.56789", 12'345'679},
        {"0.00005", 0},
        {"0.00015", 2},
        {"-0.00015", -2},
        {"2.50005", 25'000},
        {"2.500050000000000000000000001", 25'001},
        // More digits than are kept: rounded once, as the text's own digits lie,
        // not first to 28 digits (a half) and then to even.
        {"1060.00014999999999999999999999999", 10'600'001},
        {"1060.00015000000000000000000000001", 10'600'002},
        {"1060.00025000000000000000000000001", 10'600'003},
        {"1060.00024999999999999999999999999", 10'600'002},
        {"0.0000500000000000000000000000001", 1},
        {"922337203685477.5807", INT64_MAX},
        {"-922337203685477.5807", -INT64_MAX},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(DecimalExacto::desdeTexto(QString(caso.texto)).aMoneda(), Moneda::desdeUnidades(caso.unidades))
            << caso.texto;
    }
    try {
        (void)DecimalExacto::desdeTexto(u"922337203685477.5808").aMoneda();
        FAIL() << "no overflow";
    } catch (const ErrorEjecucion& e) {
        EXPECT_EQ(e.numero(), err::Desbordamiento);
    }
}

}  // namespace
