#pragma once
// The rate history for the administrator: the latest row of each of the last
// days of TA_COTIZACION, newest first, with each price's change from the day
// before, as aligned columns or as CSV for a spreadsheet.
#include "platform/moneda.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>
#include <vector>

class Contexto;
struct ConfiguracionRegional;

// One currency of a day: the recorded price (none when the column is null) and
// its change from the latest earlier recorded price, in hundredths of a percent
// (none without an earlier price).
struct PrecioDelDia {
    std::optional<Moneda> precio;
    std::optional<int64_t> variacionCentesimas;
};

// One calendar day; `grabada` is invalid for a day without a row.
struct DiaHistorial {
    QDate fecha;
    QDateTime grabada;                    // FECHA_HORA of the day's latest row
    std::array<PrecioDelDia, 3> precios;  // dollar, euro, real
    std::optional<QDateTime> verificada;  // FH_VERIFICACION, when stamped
    QString id;                           // the row's TA_COTIZACION.id
    // Where the row came from ("UrlServicio", "manual", or per currency); empty
    // when the database keeps no origin (TA_COTIZACION_PROCEDENCIA).
    QString procedencia;
    bool conCotizacion() const { return grabada.isValid(); }
};

// Allowed values of DIAS, and its default.
constexpr int DiasHistorialPredeterminado = 10, DiasHistorialMaximo = 3660;

// The change from `anterior` to `actual` in hundredths of a percent, rounded
// half to even; none when `anterior` is not positive.
std::optional<int64_t> VariacionCentesimas(Moneda anterior, Moneda actual);

// The latest row (by FECHA_HORA, then id) before `hasta` and, when not empty, at
// or after `desde`; the limits are literals written by FormatoSQL.
QString sentenciaUltimaAntesDe(const QString& hastaLiteral, const QString& desdeLiteral);

// The last `dias` days up to the server's today, newest first; a day without a
// row is in the list too. Errors of the session reach the caller.
std::vector<DiaHistorial> leerHistorial(Contexto& ctx, int dias);

// Aligned columns, dates and decimals as the workstation writes them.
QString historialEnColumnas(const std::vector<DiaHistorial>& dias, const ConfiguracionRegional& regional);
// The two CSV forms: the plain one (",", a decimal point, LF) and the one a
// Spanish-language spreadsheet opens as it is (";", a decimal comma, CR LF).
struct FormatoCsv {
    QChar separadorCampos;
    QChar separadorDecimal;
    QString finLinea;
};
inline const FormatoCsv CsvSimple{u',', u'.', QStringLiteral("\n")};
inline const FormatoCsv CsvEspanol{u';', u',', QStringLiteral("\r\n")};

// CSV: a header row, ISO dates; a day without a row has its date and empty fields.
QString historialEnCsv(const std::vector<DiaHistorial>& dias, const FormatoCsv& formato = CsvSimple);
