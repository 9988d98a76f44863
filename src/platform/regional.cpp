#include "platform/regional.h"

#include <QLocale>
#include <QRegularExpression>

#include <langinfo.h>
#include <locale.h>
#include <climits>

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
    r.decimalesMoneda = decimalesMonedaDelSistema();
    if (local.language() == QLocale::C) {
        // The C or POSIX locale of servers, cron and systemd has no date form of its
        // own ("13 Dec 2026" is Qt's English fallback): ISO dates, read the same everywhere.
        r.formatoFechaCorta = QStringLiteral("yyyy-MM-dd");
        r.formatoHoraLarga = QStringLiteral("HH:mm:ss");
        return r;
    }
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

int decimalesMonedaDelSistema()
{
    // Qt has no currency-decimals query; the C library's monetary category of
    // the workstation's locale (LC_ALL, LC_MONETARY, LANG) has. It is read into a
    // locale object of its own, so the process's locale is left alone.
    locale_t local = newlocale(LC_MONETARY_MASK, "", static_cast<locale_t>(nullptr));
    if (local == static_cast<locale_t>(nullptr)) { return 0; }
    const char* valor = nl_langinfo_l(FRAC_DIGITS, local);
    // "Not available" (the C locale) is CHAR_MAX through localeconv and -1 in
    // the locale data that nl_langinfo gives: then the platform cannot tell.
    const int leido = valor == nullptr ? -1 : static_cast<signed char>(valor[0]);
    const int decimales = (leido < 0 || leido == CHAR_MAX) ? 0 : leido;
    freelocale(local);
    return decimales;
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
