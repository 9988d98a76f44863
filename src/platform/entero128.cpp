#include "platform/entero128.h"

#include <bit>

namespace {

int bitsSignificativos(Natural128 n)
{
    return n.alto() != 0 ? 128 - std::countl_zero(n.alto()) : 64 - std::countl_zero(n.bajo());
}

// Schoolbook division in 32-bit digits by a divisor below 2^32: each partial
// dividend (remainder below d, then one digit) fits in 64 bits.
DivisionNatural128 dividirPorDigito(Natural128 n, uint64_t d)
{
    const uint64_t digitos[4] = {n.alto() >> 32, n.alto() & 0xFFFFFFFFu, n.bajo() >> 32, n.bajo() & 0xFFFFFFFFu};
    uint64_t cociente[4] = {};
    uint64_t resto = 0;
    for (int k = 0; k < 4; ++k) {
        const uint64_t parcial = (resto << 32) | digitos[k];
        cociente[k] = parcial / d;
        resto = parcial % d;
    }
    return {Natural128::desdePartes((cociente[0] << 32) | cociente[1], (cociente[2] << 32) | cociente[3]), resto};
}

// Binary long division, one bit of the quotient per step: the rare case of a
// divisor of more than 32 bits and a dividend of more than 64.
DivisionNatural128 dividirBit(Natural128 n, Natural128 d)
{
    Natural128 cociente;
    Natural128 resto;
    for (int bit = bitsSignificativos(n) - 1; bit >= 0; --bit) {
        const uint64_t entra = (bit >= 64 ? n.alto() >> (bit - 64) : n.bajo() >> bit) & 1;  // the dividend's next bit
        // resto < d <= 2^128 - 1, so doubling it may carry out of the top word: then it exceeds d.
        const bool desborda = (resto.alto() >> 63) != 0;
        resto = Natural128::desdePartes((resto.alto() << 1) | (resto.bajo() >> 63), (resto.bajo() << 1) | entra);
        cociente = Natural128::desdePartes((cociente.alto() << 1) | (cociente.bajo() >> 63), cociente.bajo() << 1);
        if (desborda || resto >= d) {
            resto -= d;
            cociente += 1;
        }
    }
    return {cociente, resto};
}

}  // namespace

DivisionNatural128 dividir(Natural128 n, Natural128 d)
{
    if (n.alto() == 0 && d.alto() == 0) { return {n.bajo() / d.bajo(), n.bajo() % d.bajo()}; }
    if (n < d) { return {0, n}; }
    if (d.alto() == 0 && d.bajo() <= 0xFFFFFFFFu) { return dividirPorDigito(n, d.bajo()); }
    return dividirBit(n, d);
}
