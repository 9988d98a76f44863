#include "platform/entero128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

void PrintTo(Natural128 n, std::ostream* os) { *os << "2^64*" << n.alto() << " + " << n.bajo(); }

namespace {

constexpr uint64_t Max64 = UINT64_MAX;
constexpr Natural128 DosALa64 = Natural128::desdePartes(1, 0);
constexpr Natural128 Max128 = Natural128::desdePartes(Max64, Max64);

// 10^n, built by the tested multiplication only from 10^19 (the largest power of
// ten below 2^64) upward: 10^38 = 0x4B3B4CA85A86C47A_098A224000000000.
constexpr Natural128 DiezALa38 = Natural128::desdePartes(0x4B3B4CA85A86C47Aull, 0x098A224000000000ull);

TEST(Natural128, SumaYRestaLlevanEntreLasPalabras)
{
    const struct {
        Natural128 a, b, suma;
    } casos[] = {
        {Max64, 1, DosALa64},
        {Natural128::desdePartes(0, Max64), Natural128::desdePartes(0, Max64), Natural128::desdePartes(1, Max64 - 1)},
        {Natural128::desdePartes(5, Max64), Natural128::desdePartes(7, 2), Natural128::desdePartes(13, 1)},
        {Max128, 1, 0},  // wraps as unsigned integers do
        {Max128, Max128, Natural128::desdePartes(Max64, Max64 - 1)},
        {0, 0, 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(c.a + c.b, c.suma);
        EXPECT_EQ(c.b + c.a, c.suma);
        EXPECT_EQ(c.suma - c.b, c.a);
        EXPECT_EQ(c.suma - c.a, c.b);
    }
    EXPECT_EQ(Natural128(0) - 1, Max128);
}

TEST(Natural128, ProductoCompletoDeDosPalabras)
{
    const struct {
        uint64_t a, b;
        Natural128 producto;
    } casos[] = {
        {Max64, Max64, Natural128::desdePartes(Max64 - 1, 1)},  // (2^64 - 1)^2 = 2^128 - 2^65 + 1
        {Max64, 2, Natural128::desdePartes(1, Max64 - 1)},
        {1ull << 32, 1ull << 32, DosALa64},
        {0xFFFFFFFFull, 0xFFFFFFFFull, 0xFFFFFFFE00000001ull},
        {0x100000001ull, 0xFFFFFFFFull, 0xFFFFFFFFFFFFFFFFull},  // no carry into the top word
        {0x100000001ull, 0x100000000ull, Natural128::desdePartes(1, 0x100000000ull)},
        {10000000000000000000ull, 10000000000000000000ull,  // 10^38
         DiezALa38},
        {123456789, 0, 0},
        {Max64, 1, Max64},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(productoCompleto(c.a, c.b), c.producto) << c.a << " * " << c.b;
        EXPECT_EQ(productoCompleto(c.b, c.a), c.producto) << c.b << " * " << c.a;
    }
}

TEST(Natural128, ProductoPorPalabraGuardaLos128BitsBajos)
{
    EXPECT_EQ(DosALa64 * 10, Natural128::desdePartes(10, 0));
    EXPECT_EQ(Natural128::desdePartes(1, Max64) * 2, Natural128::desdePartes(3, Max64 - 1));
    EXPECT_EQ(Natural128::desdePartes(1ull << 63, 1) * 2, 2);      // the top bit leaves
    EXPECT_EQ(Max128 * Max64, Natural128::desdePartes(Max64, 1));  // (2^128 - 1)(2^64 - 1) mod 2^128
    Natural128 potencia = 1;
    for (int k = 0; k < 38; ++k) { potencia *= 10; }
    EXPECT_EQ(potencia, DiezALa38);
}

TEST(Natural128, OrdenPorLaPalabraAltaPrimero)
{
    EXPECT_LT(Natural128(Max64), DosALa64);
    EXPECT_LT(Natural128::desdePartes(1, Max64), Natural128::desdePartes(2, 0));
    EXPECT_GT(Natural128::desdePartes(2, 0), Natural128::desdePartes(1, Max64));
    EXPECT_LT(Natural128::desdePartes(7, 1), Natural128::desdePartes(7, 2));
    EXPECT_EQ(Natural128::desdePartes(0, 5), 5);
    EXPECT_NE(Natural128::desdePartes(1, 5), 5);
    EXPECT_TRUE(Natural128::desdePartes(3, 4).esPar());
    EXPECT_FALSE(Natural128::desdePartes(4, 3).esPar());
}

TEST(Natural128, DivisionConResto)
{
    const struct {
        Natural128 n, d, cociente, resto;
    } casos[] = {
        // Both below 2^64.
        {Max64, 10, Max64 / 10, Max64 % 10},
        {7, 7, 1, 0},
        {6, 7, 0, 6},
        // A divisor of one 32-bit digit.
        {Max128, 10, Natural128::desdePartes(0x1999999999999999ull, 0x9999999999999999ull), 5},
        {DosALa64, 3, 0x5555555555555555ull, 1},
        {Max128, 0xFFFFFFFFull, Natural128::desdePartes(0x100000001ull, 0x100000001ull), 0},
        {DiezALa38, 10, Natural128::desdePartes(0x0785EE10D5DA46D9ull, 0x00F436A000000000ull), 0},  // 10^37
        {DiezALa38 + 9, 10, Natural128::desdePartes(0x0785EE10D5DA46D9ull, 0x00F436A000000000ull), 9},
        // Wider divisors: bit by bit.
        {DiezALa38, 10000000000000000000ull, 10000000000000000000ull, 0},
        {DiezALa38 - 1, 10000000000000000000ull, 9999999999999999999ull, 9999999999999999999ull},
        {Max128, DosALa64, Max64, Max64},
        {Max128, Max128, 1, 0},
        {Max128 - 1, Max128, 0, Max128 - 1},
        {Max128, Natural128::desdePartes(1ull << 63, 0), 1, Natural128::desdePartes((1ull << 63) - 1, Max64)},
        {Max128, 0x100000000ull, Natural128::desdePartes(0xFFFFFFFFull, Max64), 0xFFFFFFFFull},
        {Natural128::desdePartes(Max64, 0), Max64, Natural128::desdePartes(1, 0), 0},
    };
    for (const auto& c : casos) {
        const DivisionNatural128 r = dividir(c.n, c.d);
        EXPECT_EQ(r.cociente, c.cociente) << testing::PrintToString(c.n) << " / " << testing::PrintToString(c.d);
        EXPECT_EQ(r.resto, c.resto) << testing::PrintToString(c.n) << " % " << testing::PrintToString(c.d);
        EXPECT_EQ(c.n / c.d, c.cociente);
        EXPECT_EQ(c.n % c.d, c.resto);
    }
}

TEST(Natural128, LaDivisionDeshaceElProducto)
{
    // n = q * d + r with r < d, for quotients and divisors on both sides of the
    // word and digit boundaries.
    const uint64_t valores[] = {1, 2, 9, 10, 0xFFFFFFFFull, 0x100000000ull, 0x123456789ABCDEFull, 1ull << 63, Max64};
    for (const uint64_t q : valores) {
        for (const uint64_t d : valores) {
            for (const uint64_t r : {uint64_t{0}, d / 2, d - 1}) {
                const Natural128 n = productoCompleto(q, d) + r;
                const DivisionNatural128 division = dividir(n, d);
                EXPECT_EQ(division.cociente, q) << q << " * " << d << " + " << r;
                EXPECT_EQ(division.resto, r) << q << " * " << d << " + " << r;
            }
        }
    }
}

TEST(Entero128, SignoYMagnitud)
{
    EXPECT_EQ(Entero128(INT64_MIN).magnitud(), 1ull << 63);
    EXPECT_TRUE(Entero128(INT64_MIN).negativo());
    EXPECT_EQ(Entero128(INT64_MIN).bajos64(), INT64_MIN);
    EXPECT_EQ(Entero128(-5).bajos64(), -5);
    EXPECT_FALSE(Entero128(true, 0).negativo());  // no negative zero
    // Differences of 64-bit values need 65 bits.
    EXPECT_EQ(Entero128::diferencia(INT64_MAX, INT64_MIN).magnitud(), Max64);
    EXPECT_FALSE(Entero128::diferencia(INT64_MAX, INT64_MIN).negativo());
    EXPECT_EQ(Entero128::diferencia(INT64_MIN, INT64_MAX).magnitud(), Max64);
    EXPECT_TRUE(Entero128::diferencia(INT64_MIN, INT64_MAX).negativo());
    EXPECT_FALSE(Entero128::diferencia(3, 3).negativo());
    const Entero128 producto = Entero128(-3) * Max64;
    EXPECT_TRUE(producto.negativo());
    EXPECT_EQ(producto.magnitud(), Natural128::desdePartes(2, Max64 - 2));
    // Low 64 bits in two's complement: -(3 * (2^64 - 1)) = -3 * 2^64 + 3.
    EXPECT_EQ(producto.bajos64(), 3);
}

}  // namespace
