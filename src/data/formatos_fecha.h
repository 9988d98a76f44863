#pragma once
// The suite's fixed date and time format texts and the formatting of a date-time
// with them. The patterns are the suite's ("dd/mm/yy hh:mm": "mm" after "hh" is
// the minutes); "/" and ":" stand for the workstation's date and time separators.
#include "platform/regional.h"

#include <QDateTime>
#include <QString>

QString FormatoFechaHora();  // "dd/mm/yy hh:mm"
QString FormatoFecha();      // "dd/mm/yy"
QString FormatoHora();       // "hh:mm"

// A date-time written with one of the suite's patterns: d, dd (day), m, mm (month,
// or minutes after h/hh or before s/ss), yy, yyyy (year), h, hh (24-hour hour),
// n, nn (minutes), s, ss (seconds), "/" and ":" (the regional separators); any
// other character stands for itself.
QString formatearConPatron(const QDateTime& fechaHora, const QString& patron, const ConfiguracionRegional& regional);

// The workstation's general date format: the short date, then the long time;
// only the date at midnight, only the time on the zero date (30/12/1899).
QString formatoGeneralFecha(const QDateTime& fechaHora, const ConfiguracionRegional& regional);
