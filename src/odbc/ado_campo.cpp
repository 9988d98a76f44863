// Field values and the error list.
#include "odbc/ado.h"

#include <sql.h>
#include <sqlext.h>

#include <QRegularExpression>

namespace {

// Raised with the field's name as the text, so the message tells which column was null.
[[noreturn]] void lanzarNulo(const QString& nombre) { throw errorDe(err::UsoNulo, QStringLiteral("Campo"), nombre); }

[[noreturn]] void lanzarTipo(const QString& nombre, const QString& texto)
{
    throw errorDe(err::TiposNoCoinciden, QStringLiteral("Campo"),
                  QStringLiteral("el campo ") + nombre + QStringLiteral(" contiene \"") + texto + u'"');
}

}  // namespace

// A negative index, or one at or past cantidad(), raises err::ArgumentoInvalido; on an empty list
// every index does.
const ErrorConexion& ListaErrores::item(int indice) const
{
    if (indice < 0 || indice >= cantidad()) {
        throw ErrorEjecucion(
            err::ArgumentoInvalido,
            QStringLiteral("Índice fuera del intervalo de la lista de errores: ") + QString::number(indice),
            QStringLiteral("Errores"));
    }
    return errores_[static_cast<size_t>(indice)];
}

Moneda Campo::aMoneda() const
{
    if (nulo) { lanzarNulo(nombre); }
    // An empty optional means the text could not be read as an invariant decimal, which is treated
    // as a type mismatch rather than as zero.
    const auto m = Moneda::desdeTextoInvariante(texto);
    if (!m) { lanzarTipo(nombre, texto); }
    return *m;
}

FechaHora Campo::aFechaHora() const
{
    if (nulo) { lanzarNulo(nombre); }
    // "yyyy-MM-dd", optionally followed by " HH:mm:ss" or "THH:mm:ss" and a
    // fraction of any length (SQL Server's datetime2 gives seven digits).
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?)?\s*$)"));
    const auto m = re.match(texto);
    if (!m.hasMatch()) { lanzarTipo(nombre, texto); }
    const QDate fecha(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    int ms = 0;
    // The fraction is padded and cut to three digits, so ".5" gives "500" (500 ms) and ".1234567"
    // gives "123" (123 ms). Extra digits are dropped, not rounded.
    if (m.capturedLength(7) > 0) { ms = (m.captured(7) + QStringLiteral("00")).left(3).toInt(); }
    // Missing time groups capture as empty and toInt gives 0 for them, so "2024-03-05" becomes
    // midnight and "2024-03-05 10:20" gets 0 seconds.
    const QTime hora(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // The pattern only checks digit counts, so this catches values such as month 13 or hour 25.
    if (!fecha.isValid() || !hora.isValid()) { lanzarTipo(nombre, texto); }
    return FechaHora::desde(QDateTime(fecha, hora));
}

bool Campo::esNumerico() const
{
    switch (tipoSql) {
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_BIGINT:
        case SQL_TINYINT:
        // Bit columns count as numbers, which is how Booleans are classed as numeric.
        case SQL_BIT:
        case SQL_DECIMAL:
        case SQL_NUMERIC:
        case SQL_FLOAT:
        case SQL_REAL:
        case SQL_DOUBLE:
            return true;
        default:
            return false;
    }
}

bool Campo::esFechaHora() const
{
    // Accepts both the ODBC 3 codes and the older date and timestamp codes, so drivers reporting
    // either are recognised.
    return tipoSql == SQL_TYPE_TIMESTAMP || tipoSql == SQL_TYPE_DATE || tipoSql == SQL_TIMESTAMP ||
           tipoSql == SQL_DATETIME || tipoSql == SQL_DATE;
}
