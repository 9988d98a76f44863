#include "platform/regional.h"

#include <QLocale>
#include <QRegularExpression>

std::optional<QDateTime> ConfiguracionRegional::leerFecha(const QString& textoEntrada) const
{
    const QString texto = textoEntrada.trimmed();
    if (texto.isEmpty()) { return std::nullopt; }
    for (const QString& hora : {QStringLiteral(" HH:mm:ss"), QStringLiteral(" HH:mm"), QString()}) {
        QDateTime fh = QDateTime::fromString(texto, formatoFechaCorta + hora);
        if (fh.isValid()) { return fh; }
    }
    // One-digit days and months are valid too ("8/12/2026").
    QString flexible = formatoFechaCorta;
    flexible.replace(QStringLiteral("dd"), QStringLiteral("d")).replace(QStringLiteral("MM"), QStringLiteral("M"));
    const QDate fecha = QDate::fromString(texto, flexible);
    if (fecha.isValid()) { return QDateTime(fecha, QTime(0, 0)); }
    return std::nullopt;
}

namespace {
QChar primerSeparador(const QString& patron, QChar predeterminado)
{
    bool enCampo = false;
    for (const QChar c : patron) {
        if (c.isLetter()) {
            enCampo = true;
        } else if (enCampo && c != u'\'' && !c.isSpace()) {
            return c;
        }
    }
    return predeterminado;
}
}  // namespace

QChar ConfiguracionRegional::separadorFecha() const { return primerSeparador(formatoFechaCorta, u'/'); }

QChar ConfiguracionRegional::separadorHora() const { return primerSeparador(formatoHoraLarga, u':'); }

ConfiguracionRegional regionalDelSistema()
{
    const QLocale local = QLocale::system();
    ConfiguracionRegional r;
    r.separadorDecimal = local.decimalPoint().isEmpty() ? QChar(u'.') : local.decimalPoint().at(0);
    r.separadorMiles = local.groupSeparator().isEmpty() ? QChar(u',') : local.groupSeparator().at(0);
    // Qt gives no currency-decimals query; two is the convention of every locale
    // the suite runs in, and what toCurrencyString uses by default.
    r.decimalesMoneda = 2;
    r.formatoFechaCorta = local.dateFormat(QLocale::ShortFormat);
    if (!r.formatoFechaCorta.contains(QStringLiteral("yyyy"))) {
        r.formatoFechaCorta.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    }
    // Qt's long time pattern ends with the time zone ("t"), which Windows' has not.
    QString hora = local.timeFormat(QLocale::LongFormat);
    hora.remove(QRegularExpression(QStringLiteral(R"(\s*\bt+\b)")));
    r.formatoHoraLarga = hora.trimmed().isEmpty() ? QStringLiteral("HH:mm:ss") : hora.trimmed();
    return r;
}

ConfiguracionRegional regionalEspanolArgentina()
{
    ConfiguracionRegional r;
    r.separadorDecimal = u',';
    r.separadorMiles = u'.';
    r.decimalesMoneda = 2;
    r.formatoFechaCorta = QStringLiteral("dd/MM/yyyy");
    r.formatoHoraLarga = QStringLiteral("HH:mm:ss");
    return r;
}
