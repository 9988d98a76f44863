#include "platform/texto_visible.h"

#include "platform/credenciales_ocultas.h"

#include <cstdio>

namespace {
bool esControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
}  // namespace

QString controlesEscapados(const QString& texto, bool conservarSaltos)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar qc : texto) {
        const char16_t c = qc.unicode();
        if (!esControl(c) || (conservarSaltos && (c == u'\r' || c == u'\n' || c == u'\t'))) {
            r += qc;
        } else if (c == 0) {
            r += QStringLiteral("\\0");
        } else {
            r += QStringLiteral("\\x%1").arg(static_cast<unsigned>(c), 2, 16, QLatin1Char('0'));
        }
    }
    return r;
}

QString enUnaLinea(const QString& texto)
{
    // Every line written on standard error, standard output or the error log goes
    // through here: an address that carries a password never leaves it whole.
    QString t = direccionesSinCredenciales(texto);
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return controlesEscapados(t);
}

void escribirEnSalidaError(const QString& texto)
{
    std::fprintf(stderr, "%s\n", enUnaLinea(texto).toUtf8().constData());
    std::fflush(stderr);
}
