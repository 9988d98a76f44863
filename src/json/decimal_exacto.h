#pragma once
// Exact decimal number of the JSON reader: a 96-bit integer mantissa with a
// decimal scale of 0 to 28 (value = mantissa / 10^scale), at most 28 significant
// digits. JSON numbers are kept this way so that "1060.5" stays exactly 1060.5
// on its way to a currency amount, with no binary float in between.
#include "platform/entero128.h"
#include "platform/moneda.h"

#include <QString>
#include <QStringView>
#include <cstdint>

class DecimalExacto {
public:
    static constexpr int EscalaMaxima = 28;
    static constexpr int DigitosMaximos = 28;

    constexpr DecimalExacto() = default;  // zero

    // Reads "[+-]digits[.digits][(e|E)[+-]digits]" with '.' as the decimal point,
    // whatever the locale. More than 28 significant digits, or digits below the
    // 28th decimal place, are rounded, halves to even.
    // Raises type mismatch (13) for a malformed text and overflow (6) for a
    // value beyond the mantissa's range.
    static DecimalExacto desdeTexto(QStringView texto);

    // Builds from parts; the mantissa must be below 2^96 and the scale 0..28.
    static DecimalExacto desdePartes(Natural128 mantisa, int escala, bool negativo);

    Natural128 mantisa() const { return Natural128::desdePartes(alto_, bajo_); }
    int escala() const { return escala_; }
    bool negativo() const { return negativo_; }
    bool esCero() const { return bajo_ == 0 && alto_ == 0; }

    // Rounded to four decimals, halves to even, as the text read was: a text
    // whose digits went past what is kept is still rounded once, from its own
    // digits (1060.00014999...9 with 30 digits is 1060.0001, not 1060.0002).
    // Raises overflow (6) beyond the currency's range.
    Moneda aMoneda() const;
    // Shortest invariant text: "1060.5", "-0.25", "100000".
    QString aTexto() const;

    // Same number (values are kept without trailing fractional zeros).
    friend bool operator==(const DecimalExacto& a, const DecimalExacto& b)
    {
        return a.bajo_ == b.bajo_ && a.alto_ == b.alto_ && a.escala_ == b.escala_ && a.negativo_ == b.negativo_;
    }

private:
    uint64_t bajo_ = 0;
    uint32_t alto_ = 0;
    uint8_t escala_ = 0;
    bool negativo_ = false;
    // How the kept digits stand to the text read, in magnitude: 0 exact, +1 rounded
    // up, -1 rounded down (digits dropped). A later rounding that lands exactly on a
    // half uses it, so that the number is rounded once, as the text was.
    int8_t redondeo_ = 0;
};
