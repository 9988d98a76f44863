#include "json/decimal_exacto.h"

#include "platform/error_ejecucion.h"

#include <algorithm>
#include <limits>

namespace {

constexpr Natural128 MantisaMaxima = Natural128::desdePartes(0xFFFFFFFFu, UINT64_MAX);  // 2^96 - 1

constexpr Natural128 potenciaDe10(int n)
{
    Natural128 p = 1;
    for (int k = 0; k < n; ++k) { p = p * 10; }
    return p;
}

constexpr Natural128 DiezALaDigitosMaximos = potenciaDe10(DecimalExacto::DigitosMaximos);

[[noreturn]] void noEsNumero() { throw errorDe(err::TiposNoCoinciden, QStringLiteral("DecimalExacto")); }

[[noreturn]] void desborde() { throw errorDe(err::Desbordamiento, QStringLiteral("DecimalExacto")); }

bool esDigito(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// Rounds digitos[0..cantidad) kept as an integer, with the next digit and a
// flag for any non-zero digit after it, halves to even.
Natural128 redondearPar(Natural128 conservado, int siguiente, bool restoNoNulo)
{
    if (siguiente > 5 || (siguiente == 5 && (restoNoNulo || !conservado.esPar()))) { return conservado + 1; }
    return conservado;
}

}  // namespace

DecimalExacto DecimalExacto::desdePartes(Natural128 mantisa, int escala, bool negativo)
{
    if (mantisa > MantisaMaxima) { desborde(); }
    while (escala > 0) {
        const DivisionNatural128 entre10 = dividir(mantisa, 10);
        if (entre10.resto != 0) { break; }
        mantisa = entre10.cociente;
        --escala;
    }
    DecimalExacto d;
    d.bajo_ = mantisa.bajo();
    d.alto_ = static_cast<uint32_t>(mantisa.alto());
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

    Natural128 mantisa = 0;
    int8_t redondeo = 0;
    if (conservados >= 0) {
        for (int64_t k = 0; k < conservados; ++k) { mantisa = mantisa * 10 + digitos[k]; }
        const int siguiente = conservados < significativos ? digitos[conservados] : 0;
        bool resto = restoNoNulo;
        for (int64_t k = conservados + 1; k < std::min<int64_t>(significativos, Guardados); ++k) {
            if (digitos[k] != 0) { resto = true; }
        }
        const Natural128 redondeada = redondearPar(mantisa, siguiente, resto);
        if (redondeada != mantisa) {
            redondeo = 1;
        } else if (siguiente != 0 || resto) {
            redondeo = -1;
        }
        mantisa = redondeada;
    }
    int64_t potencia = lugar;
    if (mantisa == DiezALaDigitosMaximos) {  // 9.99...95 rounded up to a 29th digit
        mantisa = mantisa / 10;
        ++potencia;
    }
    if (mantisa == 0) { return DecimalExacto(); }
    for (; potencia > 0; --potencia) {
        mantisa *= 10;
        if (mantisa > MantisaMaxima) { desborde(); }
    }
    DecimalExacto d = desdePartes(mantisa, static_cast<int>(-potencia), negativo);
    d.redondeo_ = redondeo;
    return d;
}

Moneda DecimalExacto::aMoneda() const
{
    constexpr int decimalesMoneda = 4;
    const Natural128 m = mantisa();
    Natural128 unidades = 0;
    if (escala_ <= decimalesMoneda) {
        unidades = m * potenciaDe10(decimalesMoneda - escala_).bajo();
    } else {
        const Natural128 divisor = potenciaDe10(escala_ - decimalesMoneda);
        const DivisionNatural128 q = dividir(m, divisor);
        unidades = q.cociente;
        // The remainder is below the divisor (at most 10^24), so doubling it cannot wrap.
        const Natural128 doble = q.resto * 2;
        // Exactly half of what is kept may be a text a little above or below
        // the half: then it rounds the way the text's own digits lie.
        const bool arriba =
            doble > divisor || (doble == divisor && (redondeo_ < 0 || (redondeo_ == 0 && !q.cociente.esPar())));
        if (arriba) { unidades += 1; }
    }
    if (unidades > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) { desborde(); }
    const int64_t v = static_cast<int64_t>(unidades.bajo());
    return Moneda::desdeUnidades(negativo_ ? -v : v);
}

QString DecimalExacto::aTexto() const
{
    Natural128 m = mantisa();
    QString digitos;
    do {
        const DivisionNatural128 entre10 = dividir(m, 10);
        digitos.prepend(QChar(u'0' + static_cast<int>(entre10.resto.bajo())));
        m = entre10.cociente;
    } while (m != 0);
    if (escala_ > 0) {
        if (digitos.size() <= escala_) { digitos = QString(escala_ - digitos.size() + 1, u'0') + digitos; }
        digitos.insert(digitos.size() - escala_, u'.');
    }
    return negativo_ ? u'-' + digitos : digitos;
}
