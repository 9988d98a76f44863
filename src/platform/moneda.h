#pragma once
// Currency amount: a 64-bit integer scaled by 10 000 (four decimal places).
// Every conversion into it rounds to four decimals, halves to even.
#include "platform/entero128.h"

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

class Moneda {
public:
    static constexpr int64_t Escala = 10000;

    constexpr Moneda() = default;
    static constexpr Moneda desdeUnidades(int64_t diezMilesimos)
    {
        Moneda m;
        m.v_ = diezMilesimos;
        return m;
    }
    // Rounds to four decimals, halves to even. Raises overflow (6) outside the range.
    static Moneda desdeDouble(double valor);
    // Reads a plain decimal text ("-1234.56789", "1e3"; the decimal point is '.'),
    // rounding to four decimals, halves to even, exactly (no binary float on the way).
    // nullopt when the text is not a number; raises overflow (6) when it is too large.
    static std::optional<Moneda> desdeTextoInvariante(const QString& texto);

    constexpr int64_t unidades() const { return v_; }
    double aDouble() const { return static_cast<double>(v_) / Escala; }
    // Shortest invariant text: "1060.5", "0", "-3.25".
    QString aTexto() const;

    friend constexpr auto operator<=>(Moneda a, Moneda b) = default;

private:
    int64_t v_ = 0;
};

// Rounds the quotient n / d (d > 0) to the nearest integer, halves to even.
// Shared by the conversions that round. n may be a product beyond 64 bits; a
// quotient beyond them keeps its low 64 bits.
int64_t dividirRedondeandoPar(Entero128 n, int64_t d);

// 10 to the given power (0 to 19: what fits in 64 bits).
constexpr uint64_t potenciaDeDiez(int exponente)
{
    uint64_t p = 1;
    for (int i = 0; i < exponente; ++i) { p *= 10; }
    return p;
}
