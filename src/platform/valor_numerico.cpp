#include "platform/valor_numerico.h"

#include "platform/error_ejecucion.h"

#include <cmath>

double valorNumerico(const QString& texto)
{
    qsizetype i = 0;
    const qsizetype n = texto.size();
    auto digito = [&](qsizetype k) { return k < n && texto[k] >= u'0' && texto[k] <= u'9'; };
    // Blanks, tabs and line ends before the number are passed over.
    while (i < n && (texto[i] == u' ' || texto[i] == u'\t' || texto[i] == u'\n' || texto[i] == u'\r')) { ++i; }
    const qsizetype inicio = i;
    if (i < n && (texto[i] == u'+' || texto[i] == u'-')) { ++i; }
    const qsizetype inicioDigitos = i;
    while (digito(i)) { ++i; }
    if (i < n && texto[i] == u'.') {
        ++i;
        while (digito(i)) { ++i; }
    }
    if (i == inicioDigitos || (i == inicioDigitos + 1 && texto[inicioDigitos] == u'.')) { return 0; }
    qsizetype fin = i;
    // An exponent counts only when digits follow it ("12e" is 12).
    if (i < n && (texto[i] == u'e' || texto[i] == u'E')) {
        qsizetype j = i + 1;
        if (j < n && (texto[j] == u'+' || texto[j] == u'-')) { ++j; }
        if (digito(j)) {
            while (digito(j)) { ++j; }
            fin = j;
        }
    }
    bool ok = false;
    const double valor = texto.mid(inicio, fin - inicio).toDouble(&ok);
    if (!ok || !std::isfinite(valor)) { throw errorDe(err::Desbordamiento, QString(), texto.trimmed()); }
    return valor;
}

int16_t enteroDe16Bits(double valor)
{
    // nearbyint rounds in the current mode, which is to nearest, halves to even.
    const double redondeado = std::nearbyint(valor);
    if (!(redondeado >= INT16_MIN && redondeado <= INT16_MAX)) {
        throw errorDe(err::Desbordamiento, QString(), QString::number(valor));
    }
    return static_cast<int16_t>(redondeado);
}
