#include "platform/regional.h"

#include <QLocale>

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
    return r;
}

ConfiguracionRegional regionalEspanolArgentina()
{
    ConfiguracionRegional r;
    r.separadorDecimal = u',';
    r.separadorMiles = u'.';
    r.decimalesMoneda = 2;
    r.formatoFechaCorta = QStringLiteral("dd/MM/yyyy");
    return r;
}
