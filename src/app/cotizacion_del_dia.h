#pragma once
// Today's latest recorded rates, as the rate window shows them.
#include <QString>
#include <optional>

class Contexto;

struct LeyendasCotizacion {
    QString dolar, euro, real;
};

// Captions of the design, shown while no row of today exists.
inline const QString LeyendaDolarInicial = QStringLiteral("Dolar $");
inline const QString LeyendaEuroInicial = QStringLiteral("Euro");
inline const QString LeyendaRealInicial = QStringLiteral("Real $");

// The query of today's latest row; fecha is "dd/mm/yyyy".
QString sentenciaCotizacionDelDia(const QString& fecha);

// The captions for today's latest row, or nullopt when today has no row.
// Errors of the session reach the caller.
std::optional<LeyendasCotizacion> leerCotizacionDelDia(Contexto& ctx);
