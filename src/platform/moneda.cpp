#include "platform/moneda.h"

#include "platform/error_ejecucion.h"

#include <cmath>
#include <limits>

int64_t dividirRedondeandoPar(Entero128 n, int64_t d)
{
    // On the magnitude: the quotient is truncated toward zero and rounding moves
    // it away from zero, whatever the sign.
    const DivisionNatural128 q = dividir(n.magnitud(), static_cast<uint64_t>(d));
    const uint64_t doble = q.resto.bajo() * 2;  // the remainder is below d < 2^63
    Natural128 magnitud = q.cociente;
    if (doble > static_cast<uint64_t>(d) || (doble == static_cast<uint64_t>(d) && !magnitud.esPar())) { magnitud += 1; }
    return Entero128(n.negativo(), magnitud).bajos64();
}

Moneda Moneda::desdeDouble(double valor)
{
    const double escalado = valor * Escala;
    if (!std::isfinite(escalado) || std::fabs(escalado) >= 9.2e18) {
        throw errorDe(err::Desbordamiento, QStringLiteral("Moneda"));
    }
    // nearbyint rounds halves to even in the default rounding mode.
    return desdeUnidades(static_cast<int64_t>(std::nearbyint(escalado)));
}

std::optional<Moneda> Moneda::desdeTextoInvariante(const QString& textoEntrada)
{
    const QString texto = textoEntrada.trimmed();
    int i = 0;
    const int n = texto.size();
    bool negativo = false;
    if (i < n && (texto[i] == u'+' || texto[i] == u'-')) {
        negativo = texto[i] == u'-';
        ++i;
    }
    // Digits kept as an integer mantissa with a decimal exponent; digits far beyond
    // what fits only matter for rounding, so they are folded into a sticky flag.
    Natural128 mantisa = 0;  // below 10^30
    int exponente = 0;
    int digitos = 0;
    bool resto = false;  // non-zero digits dropped past the mantissa's capacity
    bool punto = false;
    bool vistoDigito = false;
    for (; i < n; ++i) {
        const QChar c = texto[i];
        if (c.isDigit() && c.unicode() < 128) {
            const int dig = c.unicode() - '0';
            vistoDigito = true;
            if (digitos < 30) {
                mantisa = mantisa * 10 + dig;
                if (mantisa != 0) { ++digitos; }
                if (punto) { --exponente; }
            } else {
                if (dig != 0) { resto = true; }
                if (!punto) { ++exponente; }
            }
        } else if (c == u'.' && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    if (!vistoDigito) { return std::nullopt; }
    if (i < n && (texto[i] == u'e' || texto[i] == u'E')) {
        ++i;
        bool expNeg = false;
        if (i < n && (texto[i] == u'+' || texto[i] == u'-')) {
            expNeg = texto[i] == u'-';
            ++i;
        }
        if (i >= n || !texto[i].isDigit()) { return std::nullopt; }
        int e = 0;
        for (; i < n && texto[i].isDigit() && texto[i].unicode() < 128; ++i) {
            if (e < 100000) { e = e * 10 + (texto[i].unicode() - '0'); }
        }
        exponente += expNeg ? -e : e;
    }
    if (i != n) { return std::nullopt; }

    // value = mantisa * 10^exponente; we need round(value * 10^4).
    int e4 = exponente + 4;
    const Natural128 limite = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    Natural128 resultado = 0;
    if (mantisa == 0) {
        resultado = 0;
    } else if (e4 >= 0) {
        resultado = mantisa;
        for (int k = 0; k < e4; ++k) {
            resultado *= 10;
            if (resultado > limite) { throw errorDe(err::Desbordamiento, QStringLiteral("Moneda")); }
        }
        if (resultado > limite) { throw errorDe(err::Desbordamiento, QStringLiteral("Moneda")); }
    } else if (-e4 > 38) {
        resultado = 0;  // far below half a unit
    } else {
        Natural128 divisor = 1;  // up to 10^38, below 2^127
        for (int k = 0; k < -e4; ++k) { divisor *= 10; }
        const DivisionNatural128 q = dividir(mantisa, divisor);
        const Natural128 doble = q.resto * 2;
        resultado = q.cociente;
        if (doble > divisor || (doble == divisor && (resto || !q.cociente.esPar()))) { resultado += 1; }
        if (resultado > limite) { throw errorDe(err::Desbordamiento, QStringLiteral("Moneda")); }
    }
    const int64_t v = static_cast<int64_t>(resultado.bajo());
    return desdeUnidades(negativo ? -v : v);
}

QString Moneda::aTexto() const
{
    const bool negativo = v_ < 0;
    const uint64_t abs = negativo ? 0 - static_cast<uint64_t>(v_) : static_cast<uint64_t>(v_);
    QString texto = QString::number(abs / Escala);
    uint64_t frac = abs % Escala;
    if (frac != 0) {
        QString f = QString::number(frac).rightJustified(4, u'0');
        while (f.endsWith(u'0')) { f.chop(1); }
        texto += u'.' + f;
    }
    return negativo ? u'-' + texto : texto;
}
