#pragma once
// The workstation's regional settings: the operating system's locale in
// production, a fixed one in tests.
#include <QChar>
#include <QDateTime>
#include <QString>
#include <optional>

struct ConfiguracionRegional {
    QChar separadorDecimal = u'.';
    QChar separadorMiles = u',';
    int decimalesMoneda = 2;
    // Short date pattern in Qt's notation ("dd/MM/yyyy" in Argentina).
    QString formatoFechaCorta = QStringLiteral("dd/MM/yyyy");
    // Long time pattern in Qt's notation ("HH:mm:ss" in Argentina).
    QString formatoHoraLarga = QStringLiteral("HH:mm:ss");

    // The date and time separators: the first mark between the fields of each pattern.
    QChar separadorFecha() const;
    QChar separadorHora() const;

    // Reads a date (optionally followed by a time) written in the short date form.
    std::optional<QDateTime> leerFecha(const QString& texto) const;
};

ConfiguracionRegional regionalDelSistema();
// The workstation's currency decimals from the C library's monetary settings;
// 0 when it cannot tell (the C locale, or a locale that is not installed).
int decimalesMonedaDelSistema();
ConfiguracionRegional regionalEspanolArgentina();
