#include "config/reglas_ajustes.h"

#include "platform/error_ejecucion.h"

#include <cmath>
#include <limits>

namespace {
bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }

const QString OrigenReglas = QStringLiteral("CargarConfiguracion");

[[noreturn]] void desbordamiento()
{
    throw ErrorEjecucion(err::Desbordamiento, QStringLiteral("Overflow"), OrigenReglas);
}
}  // namespace

bool reglaSi(const QString& s) { return s.compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0; }

bool reglaSiSinBlancos(const QString& s) { return reglaSi(s.trimmed()); }

bool reglaDistintoDeNo(const QString& s) { return s.trimmed().compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0; }

bool reglaActivoSalvoNo(const QString& s)
{
    if (s.trimmed().isEmpty()) { return false; }
    return s.compare(QLatin1String("NO"), Qt::CaseInsensitive) != 0;
}

double valorNumerico(const QString& s)
{
    const int n = static_cast<int>(s.size());
    int i = 0;
    while (i < n && s[i].isSpace()) { ++i; }
    const int inicio = i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) { ++i; }
    const int inicioDigitos = i;
    while (i < n && esDigito(s[i])) { ++i; }
    bool hayDigitos = i > inicioDigitos;
    if (i < n && s[i] == u'.') {
        const int trasPunto = ++i;
        while (i < n && esDigito(s[i])) { ++i; }
        hayDigitos = hayDigitos || i > trasPunto;
    }
    if (!hayDigitos) { return 0.0; }
    int fin = i;
    // An exponent counts only when digits follow it ("3e" is 3).
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        int j = i + 1;
        if (j < n && (s[j] == u'+' || s[j] == u'-')) { ++j; }
        const int inicioExponente = j;
        while (j < n && esDigito(s[j])) { ++j; }
        if (j > inicioExponente) { fin = j; }
    }
    bool ok = false;
    const double v = s.mid(inicio, fin - inicio).toDouble(&ok);
    if (!ok || !std::isfinite(v)) { desbordamiento(); }  // only an exponent too large gets here
    return v;
}

int16_t redondearEntero16(double valor)
{
    // nearbyint rounds halves to even in the default rounding mode.
    const double r = std::nearbyint(valor);
    if (!std::isfinite(r) || r < std::numeric_limits<int16_t>::min() || r > std::numeric_limits<int16_t>::max()) {
        desbordamiento();
    }
    return static_cast<int16_t>(r);
}

int16_t convertirEntero16(const QString& s)
{
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        throw ErrorEjecucion(err::TiposNoCoinciden, QStringLiteral("Type mismatch"), OrigenReglas);
    }
    return redondearEntero16(v);
}

int32_t colorDeMoneda(Moneda valor)
{
    const int64_t r = dividirRedondeandoPar(valor.unidades(), Moneda::Escala);
    if (r < std::numeric_limits<int32_t>::min() || r > std::numeric_limits<int32_t>::max()) { desbordamiento(); }
    return static_cast<int32_t>(r);
}
