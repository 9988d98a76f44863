/*
 * Turns configuration texts into typed settings: yes/no rules that differ in trimming and blank
 * handling, a checked 16-bit conversion, and a currency-to-colour rounding. Errors raised here
 * carry CargarConfiguracion as their source.
 */
#include "config/reglas_ajustes.h"

#include "platform/error_ejecucion.h"
#include "platform/valor_numerico.h"

#include <cmath>
#include <limits>

namespace {

const QString OrigenReglas = QStringLiteral("CargarConfiguracion");

[[noreturn]] void desbordamiento() { throw errorDe(err::Desbordamiento, OrigenReglas); }
}  // namespace

bool reglaSi(const QString& s) { return s.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }

bool reglaSiSinBlancos(const QString& s) { return reglaSi(s.trimmed()); }

bool reglaDistintoDeNo(const QString& s) { return s.trimmed().compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0; }

bool reglaActivoSalvoNo(const QString& s)
{
    if (s.trimmed().isEmpty()) { return false; }
    // " NO" passes the blank check but fails the exact comparison, so it gives True.
    return s.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
}

int16_t convertirEntero16(const QString& s)
{
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    // A text that parses to infinity or NaN is refused like a non-number.
    if (!ok || !std::isfinite(v)) { throw errorDe(err::TiposNoCoinciden, OrigenReglas); }
    return enteroDe16Bits(v);
}

int32_t colorDeMoneda(Moneda valor)
{
    const int64_t r = dividirRedondeandoPar(valor.unidades(), Moneda::Escala);
    // Checked before the narrowing cast so that an out-of-range value raises overflow instead of
    // wrapping.
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) { desbordamiento(); }
    return static_cast<int32_t>(r);
}
