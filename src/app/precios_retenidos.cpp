/*
 * Builds the texts and the question about prices that the price checks held back, and writes an
 * audit row when such prices are accepted anyway. Each held price is shown according to its
 * motive: a jump (Salto) against the last recorded price, or an update date from the service that
 * is too old. textoPreciosRetenidos gives the full message, ending with the command that records
 * the prices once. resumenPreciosRetenidos gives the short form used by the audit row, and
 * preguntarGrabarRetenidos asks the operator, with "No" as the default button.
 */
#include "app/precios_retenidos.h"

#include "app/ajustes_servicio_web.h"
#include "app/consulta_web.h"
#include "app/corrida.h"
#include "app/cotizacion_manual.h"
#include "app/fecha_servidor.h"
#include "app/fmt_moneda.h"
#include "data/auditoria.h"
#include "data/contexto.h"

#include <QSet>
#include <algorithm>

namespace {

// The box's style code for "No" as the default button (the second one).
constexpr int SegundoBotonPredeterminado = 256;

// The currency's name is looked up by indice, in the order of monedasServicio.
QString nombre(const PrecioRetenido& r) { return monedasServicio()[r.indice].nombre; }

// Two decimals, or the four the price has: a held price is shown as it would be recorded.
QString importe(Contexto& ctx, Moneda m)
{
    // Examples: "1060.5" has one decimal and is shown with 2, "190.2575" with 4, and a text with
    // no point with 2.
    const QString texto = m.aTexto();
    const qsizetype punto = texto.indexOf(u'.');
    const int decimales = punto < 0 ? 2 : std::max(2, static_cast<int>(texto.size() - punto - 1));
    return FmtMoneda(ctx, texto, decimales, false);
}

// "54,3 %", "-30,0 %", "25,001 %": a percent given in units of 10^-decimales,
// with the workstation's decimal separator.
QString porcentaje(Contexto& ctx, qint64 valor, int decimales = 1)
{
    // Works on the absolute value so that the remainder is never negative, then puts the sign
    // back. Example: valor 5 with 3 decimals gives "0,005 %", because the remainder is left-padded
    // with zeros to the number of decimals.
    const auto escala = static_cast<qint64>(potenciaDeDiez(decimales));
    const qint64 absoluto = valor < 0 ? -valor : valor;
    return (valor < 0 ? QStringLiteral("-") : QString()) + QString::number(absoluto / escala) +
           ctx.regional.separadorDecimal + QString::number(absoluto % escala).rightJustified(decimales, u'0') +
           QStringLiteral(" %");
}

// A jump's change with as many decimals as it takes to show it beyond the limit
// (25,001 % and not 25,0 % against a limit of 25); "más de" the limit when even
// six decimals round down to it.
QString cambioSobreLimite(Contexto& ctx, const PrecioRetenido& r, const DecimalExacto& limite)
{
    const Entero128 diferencia = Entero128::diferencia(r.precio.unidades(), r.anterior.unidades());
    const uint64_t mantisaLimite = limite.mantisa().bajo();  // at most 1000 with two decimals
    // Starts at the limit's own scale, at least one decimal, and stops at six. Each pass computes
    // the change in units of 10^-decimales, rounding half to even, and compares it with the
    // limit's mantissa scaled to the same decimals. Example: limit 25, previous 100, new 125.001.
    // With 1 decimal the change is 250 against 250, and with 2 it is 2500 against 2500, neither
    // above. With 3 it is 25001 against 25000, which gives "25,001 %".
    for (int decimales = std::max(1, limite.escala()); decimales <= 6; ++decimales) {
        const uint64_t escala = potenciaDeDiez(decimales);
        const uint64_t escalaLimite = potenciaDeDiez(decimales - limite.escala());
        const qint64 valor = dividirRedondeandoPar(diferencia * (100 * escala), r.anterior.unidades());
        const uint64_t absoluto = static_cast<uint64_t>(valor < 0 ? -valor : valor);
        if (absoluto > mantisaLimite * escalaLimite) { return porcentaje(ctx, valor, decimales); }
    }
    return QStringLiteral("más de ") + limite.aTexto() + QStringLiteral(" %");
}

// Converts to local time, then formats the date with the workstation's short date format.
QString fecha(Contexto& ctx, const QDateTime& f) { return f.toLocalTime().toString(ctx.regional.formatoFechaCorta); }

}  // namespace

QString preciosParaAceptar(const std::vector<PrecioRetenido>& retenidos)
{
    PreciosPorMoneda precios;
    // Entries with the same indice write the same slot, so a currency held for both motives
    // appears once in the accept command.
    for (const PrecioRetenido& r : retenidos) { precios[r.indice] = r.precio; }
    return textoPreciosPorMoneda(precios);
}

QString textoPreciosRetenidos(Contexto& ctx, const std::vector<PrecioRetenido>& retenidos,
                              const AjustesServicioWeb& ajustes, const QString& comandoAceptar)
{
    QStringList partes;
    for (const PrecioRetenido& r : retenidos) {
        // A jump shows its change through cambioSobreLimite, so the printed change visibly exceeds
        // the limit. Each motive also names the setting it broke and where that setting's value
        // came from.
        if (r.motivo == PrecioRetenido::Motivo::Salto) {
            partes << QStringLiteral("%1 %2: cambió %3 desde la última grabada (%4 del %5), más que %6")
                          .arg(nombre(r), importe(ctx, r.precio), cambioSobreLimite(ctx, r, ajustes.VariacionMaxima),
                               importe(ctx, r.anterior), fecha(ctx, r.fechaAnterior.aQDateTime()),
                               ajusteNombrado(QStringLiteral("VariacionMaxima"), ajustes.VariacionMaxima.aTexto(),
                                              ajustes.OrigenVariacionMaxima));
        } else {
            partes << QStringLiteral("%1 %2: el servicio la da con fecha %3, hace %4 días, más que %5")
                          .arg(nombre(r), importe(ctx, r.precio), fecha(ctx, r.fechaActualizacion))
                          .arg(r.dias)
                          .arg(ajusteNombrado(QStringLiteral("DiasAntiguedadMaxima"),
                                              QString::number(ajustes.DiasAntiguedadMaxima),
                                              ajustes.OrigenDiasAntiguedadMaxima));
        }
    }
    return QStringLiteral("Cotización retenida para revisión; no se grabó ni se verificó ninguna cotización: ") +
           partes.join(QStringLiteral("; ")) +
           QStringLiteral(". Si estos precios son correctos, grábelos una vez con: ") + comandoAceptar;
}

QString resumenPreciosRetenidos(Contexto& ctx, const std::vector<PrecioRetenido>& retenidos)
{
    QStringList partes;
    for (const PrecioRetenido& r : retenidos) {
        // Jumps show variacionDecimas with one decimal, the default of porcentaje, unlike the full
        // text, which shows as many decimals as the change needs.
        partes << (r.motivo == PrecioRetenido::Motivo::Salto
                       ? QStringLiteral("%1 cambió %2").arg(nombre(r), porcentaje(ctx, r.variacionDecimas))
                       : QStringLiteral("%1 con fecha de hace %2 días").arg(nombre(r)).arg(r.dias));
    }
    return partes.join(QStringLiteral(", "));
}

bool preguntarGrabarRetenidos(Contexto& ctx, const std::vector<PrecioRetenido>& retenidos)
{
    QStringList lineas;
    // Distinct currencies are counted, not entries, so one currency held for both motives still
    // gets the singular "¿Grabarla igualmente?".
    QSet<size_t> monedas;
    for (const PrecioRetenido& r : retenidos) {
        monedas.insert(r.indice);
        if (r.motivo == PrecioRetenido::Motivo::Salto) {
            lineas << QStringLiteral("La cotización del %1 cambió %2 desde la última grabada (%3 → %4).")
                          .arg(nombre(r), porcentaje(ctx, r.variacionDecimas), importe(ctx, r.anterior),
                               importe(ctx, r.precio));
        } else {
            lineas << QStringLiteral(
                          "La cotización del %1 (%2) tiene fecha %3: el servicio no la actualiza hace %4 días.")
                          .arg(nombre(r), importe(ctx, r.precio), fecha(ctx, r.fechaActualizacion))
                          .arg(r.dias);
        }
    }
    const QString pregunta =
        monedas.size() == 1 ? QStringLiteral("¿Grabarla igualmente?") : QStringLiteral("¿Grabarlas igualmente?");
    // A single line is followed by the question on the same line, and several lines by the
    // question on its own line.
    const QString texto = lineas.join(u'\n') + QChar(lineas.size() == 1 ? u' ' : u'\n') + pregunta;
    // Only a Yes answer records the prices; any other answer returns false.
    return ctx.operador().mensaje(texto, estilo::SiNo + estilo::IconoPregunta + SegundoBotonPredeterminado,
                                  QStringLiteral("Cotización retenida")) == respuesta::Si;
}

void auditarPreciosAceptados(Contexto& ctx, const std::vector<PrecioRetenido>& retenidos)
{
    QString complemento = QStringLiteral("0");
    // The server's clock is passed as a callable, so the audit row is dated by the server and not
    // by the workstation.
    GrabaAccion(
        ctx, [&ctx] { return FechaServidor(ctx); }, QString(), QString(), complemento, true, false, false,
        QStringLiteral("Cotización retenida aceptada por %1: %2")
            .arg(usuarioParaMensajes(ctx), resumenPreciosRetenidos(ctx, retenidos)),
        QString(), false);
}
