#include "app/fmt_moneda.h"

#include "data/contexto.h"
#include "data/estilos_fallo.h"

#include <QRegularExpression>
#include <cmath>

double valorNumericoInicial(const QString& texto)
{
    int i = 0;
    const int n = texto.size();
    while (i < n && (texto[i] == u' ' || texto[i] == u'\t')) { ++i; }
    int fin = i;
    if (fin < n && (texto[fin] == u'+' || texto[fin] == u'-')) { ++fin; }
    bool digitos = false, punto = false;
    while (fin < n) {
        const QChar c = texto[fin];
        if (c >= u'0' && c <= u'9') {
            digitos = true;
            ++fin;
        } else if (c == u'.' && !punto) {
            punto = true;
            ++fin;
        } else {
            break;
        }
    }
    if (!digitos) { return 0.0; }
    return texto.mid(i, fin - i).toDouble();
}

namespace {

// Rounds an amount in ten-thousandths to d decimals (0..4), halves to even,
// exactly: the amount is already an exact decimal, so no binary rounding errors.
__int128 redondearADecimales(int64_t diezMilesimos, int d)
{
    if (d >= 4) { return diezMilesimos; }
    __int128 divisor = 1;
    for (int k = d; k < 4; ++k) { divisor *= 10; }
    return dividirRedondeandoPar(diezMilesimos, divisor);
}

QString agruparMiles(const QString& digitos, QChar separador)
{
    QString salida;
    const int n = digitos.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) { salida += separador; }
        salida += digitos[i];
    }
    return salida;
}

// valor holds the amount scaled by 10^d; written with exactly d decimals.
QString escribir(__int128 valor, int d, bool agrupar, const ConfiguracionRegional& reg)
{
    const bool negativo = valor < 0;
    if (negativo) { valor = -valor; }
    QString digitos;
    do {
        digitos.prepend(QChar(u'0' + static_cast<int>(valor % 10)));
        valor /= 10;
    } while (valor != 0);
    if (digitos.size() <= d) { digitos = QString(d + 1 - digitos.size(), u'0') + digitos; }
    QString entera = digitos.left(digitos.size() - d);
    const QString fraccion = digitos.right(d);
    if (agrupar) { entera = agruparMiles(entera, reg.separadorMiles); }
    QString texto = d > 0 ? entera + reg.separadorDecimal + fraccion : entera;
    const bool cero = !digitos.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negativo && !cero ? u'-' + texto : texto;
}

}  // namespace

QString FmtMoneda(Contexto& ctx, const QString& importe, int decimales, bool agrupar)
{
    if (decimales == -3) { return importe; }

    int d = decimales;
    if (d == -1) {
        // The setting's leading number; beyond any sensible count it is an overflow.
        const double v = valorNumericoInicial(ctx.ajustes.CantidadDecimales);
        d = std::fabs(v) > 255 ? 255 : static_cast<int>(std::nearbyint(v));
    }
    if (d == 0) { d = ctx.regional.decimalesMoneda; }
    if (d == -2) { d = 0; }

    Moneda monto;
    __int128 redondeado = 0;
    QString texto;
    const QString rutina = QStringLiteral("FmtMoneda");
    if (!pasoReportado(ctx, rutina, [&] {
            if (d < 0) {
                throw ErrorEjecucion(err::ArgumentoInvalido,
                                     QStringLiteral("Cantidad de decimales no válida: %1").arg(d), rutina);
            }
        })) {
        return QString();
    }
    if (!pasoReportado(ctx, rutina, [&] { monto = ctx.utilidades().ValorMoneda(importe); })) { return QString(); }
    if (!pasoReportado(ctx, rutina, [&] {
            const int dd = std::max(d, 0);
            if (dd > 20) { throw errorDe(err::Desbordamiento, rutina); }
            redondeado = redondearADecimales(monto.unidades(), dd);
            __int128 escalado = redondeado;
            for (int k = 4; k < dd; ++k) { escalado *= 10; }
            texto = escribir(escalado, dd, agrupar, ctx.regional);
        })) {
        return QString();
    }
    if (d == 0 && (texto.endsWith(u'.') || texto.endsWith(u','))) { texto.chop(1); }
    return texto;
}
