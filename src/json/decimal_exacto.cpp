#include "json/decimal_exacto.h"

#include "platform/error_ejecucion.h"

#include <algorithm>
#include <limits>

namespace {

using u128 = unsigned __int128;

constexpr u128 MantisaMaxima = (static_cast<u128>(1) << 96) - 1;

constexpr u128 potenciaDe10(int n)
{
    u128 p = 1;
    for (int k = 0; k < n; ++k) { p *= 10; }
    return p;
}

[[noreturn]] void noEsNumero() { throw errorDe(err::TiposNoCoinciden, QStringLiteral("DecimalExacto")); }

[[noreturn]] void desborde() { throw errorDe(err::Desbordamiento, QStringLiteral("DecimalExacto")); }

bool esDigito(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Rounds digitos[0..cantidad) kept as an integer, with the next digit and a
// flag for any non-zero digit after it, halves to even.
u128 redondearPar(u128 conservado, int siguiente, bool restoNoNulo)
{
    if (siguiente > 5 || (siguiente == 5 && (restoNoNulo || conservado % 2 != 0))) { return conservado + 1; }
    return conservado;
}

}  // namespace

DecimalExacto DecimalExacto::desdePartes(u128 mantisa, int escala, bool negativo)
{
    if (mantisa > MantisaMaxima) { desborde(); }
    while (escala > 0 && mantisa % 10 == 0) {
        mantisa /= 10;
        --escala;
    }
    DecimalExacto d;
    d.bajo_ = static_cast<uint64_t>(mantisa);
    d.alto_ = static_cast<uint32_t>(mantisa >> 64);
    d.escala_ = static_cast<uint8_t>(escala);
    d.negativo_ = negativo && mantisa != 0;
    return d;
}

DecimalExacto DecimalExacto::desdeTexto(QStringView texto)
{
    const qsizetype n = texto.size();
    qsizetype i = 0;
    bool negativo = false;
    if (i < n && (texto[i] == u'+' || texto[i] == u'-')) {
        negativo = texto[i] == u'-';
        ++i;
    }

    // The significant digits (leading zeros dropped): the first 29 are kept, which
    // is enough to round to 28, and any non-zero digit past them sets a flag.
    constexpr int Guardados = DigitosMaximos + 1;
    int digitos[Guardados] = {};
    int64_t significativos = 0;
    bool restoNoNulo = false;
    int64_t decimales = 0;  // digits after the point, leading zeros included
    bool vistoDigito = false;
    bool vistoPunto = false;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (esDigito(c)) {
            const int d = c.unicode() - u'0';
            vistoDigito = true;
            if (vistoPunto) { ++decimales; }
            if (significativos == 0 && d == 0) { continue; }
            if (significativos < Guardados) {
                digitos[significativos] = d;
            } else if (d != 0) {
                restoNoNulo = true;
            }
            ++significativos;
        } else if (c == u'.' && !vistoPunto) {
            vistoPunto = true;
        } else {
            break;
        }
    }
    if (!vistoDigito) { noEsNumero(); }

    int64_t exponente = 0;
    if (i < n && (texto[i] == u'e' || texto[i] == u'E')) {
        ++i;
        bool exponenteNegativo = false;
        if (i < n && (texto[i] == u'+' || texto[i] == u'-')) {
            exponenteNegativo = texto[i] == u'-';
            ++i;
        }
        if (i >= n || !esDigito(texto[i])) { noEsNumero(); }
        for (; i < n && esDigito(texto[i]); ++i) {
            // Beyond a billion the result is zero or an overflow anyway.
            if (exponente < 1'000'000'000) { exponente = exponente * 10 + (texto[i].unicode() - u'0'); }
        }
        if (exponenteNegativo) { exponente = -exponente; }
    }
    if (i != n) { noEsNumero(); }
    if (significativos == 0) { return DecimalExacto(); }

    // value = (all significant digits as an integer) * 10^ultimo, where ultimo is
    // the power of ten of the last digit. Keep the digits down to the lowest place
    // allowed: 28 significant digits and 28 decimals at most.
    const int64_t ultimo = exponente - decimales;
    const int64_t lugar =
        std::max({ultimo, ultimo + significativos - DigitosMaximos, static_cast<int64_t>(-EscalaMaxima)});
    const int64_t conservados = significativos - (lugar - ultimo);

    u128 mantisa = 0;
    if (conservados >= 0) {
        for (int64_t k = 0; k < conservados; ++k) { mantisa = mantisa * 10 + digitos[k]; }
        const int siguiente = conservados < significativos ? digitos[conservados] : 0;
        bool resto = restoNoNulo;
        for (int64_t k = conservados + 1; k < std::min<int64_t>(significativos, Guardados); ++k) {
            if (digitos[k] != 0) { resto = true; }
        }
        mantisa = redondearPar(mantisa, siguiente, resto);
    }
    int64_t potencia = lugar;
    if (mantisa == potenciaDe10(DigitosMaximos)) {  // 9.99...95 rounded up to a 29th digit
        mantisa /= 10;
        ++potencia;
    }
    if (mantisa == 0) { return DecimalExacto(); }
    for (; potencia > 0; --potencia) {
        mantisa *= 10;
        if (mantisa > MantisaMaxima) { desborde(); }
    }
    return desdePartes(mantisa, static_cast<int>(-potencia), negativo);
}

Moneda DecimalExacto::aMoneda() const
{
    constexpr int decimalesMoneda = 4;
    const u128 m = mantisa();
    u128 unidades = 0;
    if (escala_ <= decimalesMoneda) {
        unidades = m * potenciaDe10(decimalesMoneda - escala_);
    } else {
        const u128 divisor = potenciaDe10(escala_ - decimalesMoneda);
        const u128 cociente = m / divisor;
        const u128 resto = m % divisor;
        unidades = cociente;
        if (resto * 2 > divisor || (resto * 2 == divisor && cociente % 2 != 0)) { ++unidades; }
    }
    if (unidades > static_cast<u128>(std::numeric_limits<int64_t>::max())) { desborde(); }
    const int64_t v = static_cast<int64_t>(unidades);
    return Moneda::desdeUnidades(negativo_ ? -v : v);
}

QString DecimalExacto::aTexto() const
{
    u128 m = mantisa();
    QString digitos;
    do {
        digitos.prepend(QChar(u'0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    if (escala_ > 0) {
        if (digitos.size() <= escala_) { digitos = QString(escala_ - digitos.size() + 1, u'0') + digitos; }
        digitos.insert(digitos.size() - escala_, u'.');
    }
    return negativo_ ? u'-' + digitos : digitos;
}
