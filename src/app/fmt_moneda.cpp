/*
 * Writes an amount given as text with a chosen number of decimals. `FmtMoneda` resolves the
 * decimals code, reads the text as a `Moneda` in ten-thousandths and rounds it half to even. It
 * then widens the result to 128 bits so it carries exactly that many decimals, and `escribir`
 * turns it into digits with the workstation's separators. Each step runs under `pasoReportado`,
 * and any failed step makes the result an empty string.
 */
#include "app/fmt_moneda.h"

#include "data/contexto.h"
#include "data/estilos_fallo.h"
#include "platform/valor_numerico.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// Rounds an amount in ten-thousandths to d decimals (0..4), halves to even,
// exactly: the amount is already an exact decimal, so no binary rounding errors.
int64_t redondearADecimales(int64_t diezMilesimos, int d)
{
    // With four or more decimals there is nothing to drop; the caller adds the extra zeros by
    // scaling.
    if (d >= 4) { return diezMilesimos; }
    int64_t divisor = 1;
    // d = 2 gives divisor 100: 12345 (1.2345) becomes 123, and 12350 (1.2350) becomes 124, the
    // even neighbour.
    for (int k = d; k < 4; ++k) { divisor *= 10; }
    return dividirRedondeandoPar(diezMilesimos, divisor);
}

QString agruparMiles(const QString& digitos, QChar separador)
{
    QString salida;
    const int n = digitos.size();
    for (int i = 0; i < n; ++i) {
        // A separator goes before each digit that has a multiple of three digits from it to the
        // end: "1234567" becomes "1.234.567" with '.'.
        if (i > 0 && (n - i) % 3 == 0) { salida += separador; }
        salida += digitos[i];
    }
    return salida;
}

// valor holds the amount scaled by 10^d; written with exactly d decimals.
QString escribir(Entero128 valor, int d, bool agrupar, const ConfiguracionRegional& reg)
{
    const bool negativo = valor.negativo();
    Natural128 magnitud = valor.magnitud();
    QString digitos;
    // A do-while, so zero still yields the digit "0".
    do {
        const DivisionNatural128 entre10 = dividir(magnitud, 10);
        digitos.prepend(QChar(u'0' + static_cast<int>(entre10.resto.bajo())));
        magnitud = entre10.cociente;
    } while (magnitud != 0);
    // Pads to keep at least one integer digit: value 5 with d = 2 gives "005", written as 0, then
    // the separator, then 05.
    if (digitos.size() <= d) { digitos = QString(d + 1 - digitos.size(), u'0') + digitos; }
    QString entera = digitos.left(digitos.size() - d);
    const QString fraccion = digitos.right(d);
    if (agrupar) { entera = agruparMiles(entera, reg.separadorMiles); }
    QString texto = d > 0 ? entera + reg.separadorDecimal + fraccion : entera;
    // No minus sign is written when every digit is zero.
    const bool cero = !digitos.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return negativo && !cero ? u'-' + texto : texto;
}

}  // namespace

QString FmtMoneda(Contexto& ctx, const QString& importe, int decimales, bool agrupar)
{
    // -3 returns the text without reading or checking it.
    if (decimales == -3) { return importe; }

    const QString rutina = QStringLiteral("FmtMoneda");
    int d = decimales;
    // The setting's leading number, read as the configuration reads it; beyond any
    // sensible count it is an overflow, below.
    if (d == -1 && !pasoReportado(ctx, rutina, [&] {
            const double v = valorNumerico(ctx.ajustes.CantidadDecimales);
            // Any magnitude over 255, of either sign, becomes 255, so the int conversion cannot
            // overflow; the check below rejects it as an overflow.
            d = std::fabs(v) > 255 ? 255 : static_cast<int>(std::nearbyint(v));
        })) {
        return QString();
    }
    // This comes before the -2 mapping, so -2 gives zero decimals instead of the workstation's
    // count; a setting that reads as 0 also takes the workstation's count.
    if (d == 0) { d = ctx.regional.decimalesMoneda; }
    if (d == -2) { d = 0; }

    Moneda monto;
    int64_t redondeado = 0;
    QString texto;
    if (!pasoReportado(ctx, rutina, [&] {
            // Any other negative count, such as -5 or a setting read as -1, is reported as an
            // invalid argument.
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
            Entero128 escalado = redondeado;  // up to 20 decimals: beyond 64 bits
            // Rescales from four decimals to dd: 1.23 with dd = 6 is 12300, then 1230000, written
            // with six decimals.
            for (int k = 4; k < dd; ++k) { escalado *= 10; }
            texto = escribir(escalado, dd, agrupar, ctx.regional);
        })) {
        return QString();
    }
    if (d == 0 && (texto.endsWith(u'.') || texto.endsWith(u','))) { texto.chop(1); }
    return texto;
}
