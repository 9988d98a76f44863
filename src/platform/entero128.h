#pragma once
// 128-bit integers for the few exact products and quotients of currency and
// decimal values that do not fit in 64 bits. MSVC has no __int128, so the value
// is kept as two 64-bit words and only the operations those values need exist.
#include <cstdint>

// Unsigned; sums, differences and products wrap modulo 2^128, as unsigned
// integers do.
class Natural128 {
public:
    constexpr Natural128() = default;
    // Implicit, so that small constants mix with it as with a built-in integer.
    constexpr Natural128(uint64_t valor) : bajo_(valor) {}
    static constexpr Natural128 desdePartes(uint64_t alto, uint64_t bajo)
    {
        Natural128 n;
        n.alto_ = alto;
        n.bajo_ = bajo;
        return n;
    }

    constexpr uint64_t alto() const { return alto_; }
    constexpr uint64_t bajo() const { return bajo_; }
    constexpr bool esPar() const { return (bajo_ & 1) == 0; }

    // Written out rather than through <=>: <compare> first in a header that
    // widgets include breaks Qt's moc, which reads it before the library's setup.
    friend constexpr bool operator==(Natural128 a, Natural128 b) { return a.alto_ == b.alto_ && a.bajo_ == b.bajo_; }
    friend constexpr bool operator!=(Natural128 a, Natural128 b) { return !(a == b); }
    friend constexpr bool operator<(Natural128 a, Natural128 b)
    {
        return a.alto_ != b.alto_ ? a.alto_ < b.alto_ : a.bajo_ < b.bajo_;
    }
    friend constexpr bool operator>(Natural128 a, Natural128 b) { return b < a; }
    friend constexpr bool operator<=(Natural128 a, Natural128 b) { return !(b < a); }
    friend constexpr bool operator>=(Natural128 a, Natural128 b) { return !(a < b); }

    friend constexpr Natural128 operator+(Natural128 a, Natural128 b)
    {
        const uint64_t bajo = a.bajo_ + b.bajo_;
        return desdePartes(a.alto_ + b.alto_ + (bajo < a.bajo_ ? 1 : 0), bajo);
    }
    friend constexpr Natural128 operator-(Natural128 a, Natural128 b)
    {
        return desdePartes(a.alto_ - b.alto_ - (a.bajo_ < b.bajo_ ? 1 : 0), a.bajo_ - b.bajo_);
    }
    // Only by a 64-bit factor: no value here needs a wider one.
    friend constexpr Natural128 operator*(Natural128 a, uint64_t b);

    Natural128& operator+=(Natural128 b) { return *this = *this + b; }
    Natural128& operator-=(Natural128 b) { return *this = *this - b; }
    Natural128& operator*=(uint64_t b) { return *this = *this * b; }

private:
    uint64_t alto_ = 0;
    uint64_t bajo_ = 0;
};

// The full product of two 64-bit factors, from their 32-bit halves.
constexpr Natural128 productoCompleto(uint64_t a, uint64_t b)
{
    if (((a | b) >> 32) == 0) { return a * b; }  // the common case: small factors
    const uint64_t a0 = a & 0xFFFFFFFFu, a1 = a >> 32;
    const uint64_t b0 = b & 0xFFFFFFFFu, b1 = b >> 32;
    const uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    // The middle column: at most three 32-bit values, so it cannot overflow.
    const uint64_t medio = (p00 >> 32) + (p01 & 0xFFFFFFFFu) + (p10 & 0xFFFFFFFFu);
    return Natural128::desdePartes(p11 + (p01 >> 32) + (p10 >> 32) + (medio >> 32),
                                   (medio << 32) | (p00 & 0xFFFFFFFFu));
}

constexpr Natural128 operator*(Natural128 a, uint64_t b)
{
    const Natural128 bajo = productoCompleto(a.bajo(), b);
    return Natural128::desdePartes(bajo.alto() + a.alto() * b, bajo.bajo());
}

struct DivisionNatural128 {
    Natural128 cociente;
    Natural128 resto;
};

// n / d and n % d; d must not be zero.
DivisionNatural128 dividir(Natural128 n, Natural128 d);
inline Natural128 operator/(Natural128 n, Natural128 d) { return dividir(n, d).cociente; }
inline Natural128 operator%(Natural128 n, Natural128 d) { return dividir(n, d).resto; }

// Signed, as a sign and a magnitude: the values here are products and
// differences of 64-bit amounts, far inside the 128 bits.
class Entero128 {
public:
    constexpr Entero128() = default;
    constexpr Entero128(int64_t valor)
        : magnitud_(valor < 0 ? 0 - static_cast<uint64_t>(valor) : static_cast<uint64_t>(valor)), negativo_(valor < 0)
    {
    }
    constexpr Entero128(bool negativo, Natural128 magnitud) : magnitud_(magnitud), negativo_(negativo && magnitud != 0)
    {
    }
    // a - b, exact (the difference of two 64-bit values may need 65 bits).
    static constexpr Entero128 diferencia(int64_t a, int64_t b)
    {
        return a >= b ? Entero128(false, static_cast<uint64_t>(a) - static_cast<uint64_t>(b))
                      : Entero128(true, static_cast<uint64_t>(b) - static_cast<uint64_t>(a));
    }

    constexpr bool negativo() const { return negativo_; }
    constexpr Natural128 magnitud() const { return magnitud_; }

    friend constexpr Entero128 operator*(Entero128 a, uint64_t b) { return Entero128(a.negativo_, a.magnitud_ * b); }
    Entero128& operator*=(uint64_t b) { return *this = *this * b; }

    // The low 64 bits in two's complement, as a cast of a wider integer gives them.
    constexpr int64_t bajos64() const
    {
        const uint64_t bajo = magnitud_.bajo();
        return static_cast<int64_t>(negativo_ ? 0 - bajo : bajo);
    }

private:
    Natural128 magnitud_;
    bool negativo_ = false;
};
