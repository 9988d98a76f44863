#include "platform/credenciales_ocultas.h"

namespace {

bool terminaPalabra(QChar c) { return c.isSpace() || c == u'\'' || c == u'"' || c == u'<' || c == u'>'; }

QString palabraSinCredenciales(const QString& palabra)
{
    const qsizetype esquema = palabra.indexOf(QStringLiteral("://"));
    const qsizetype arroba = palabra.lastIndexOf(u'@');
    if (esquema >= 0) {
        if (arroba < esquema) { return palabra; }
        return palabra.left(esquema + 3) + palabra.mid(arroba + 1);
    }
    // Without a scheme only "usuario:clave@servidor": a launch line's "@Clave=valor;"
    // and a mail address are left as they are.
    if (arroba <= 0 || palabra.startsWith(u'@') || palabra.contains(u';') || palabra.contains(u'=')) { return palabra; }
    return palabra.left(arroba).contains(u':') ? palabra.mid(arroba + 1) : palabra;
}

}  // namespace

QString direccionesSinCredenciales(const QString& texto)
{
    if (!texto.contains(u'@')) { return texto; }
    QString resultado;
    resultado.reserve(texto.size());
    qsizetype i = 0;
    const qsizetype n = texto.size();
    while (i < n) {
        if (terminaPalabra(texto[i])) {
            resultado += texto[i++];
            continue;
        }
        const qsizetype inicio = i;
        while (i < n && !terminaPalabra(texto[i])) { ++i; }
        resultado += palabraSinCredenciales(texto.mid(inicio, i - inicio));
    }
    return resultado;
}

QString credencialesDe(const QString& direccion)
{
    const QString d = direccion.trimmed();
    const qsizetype arroba = d.lastIndexOf(u'@');
    if (arroba < 0) { return QString(); }
    const qsizetype esquema = d.indexOf(QStringLiteral("://"));
    const qsizetype inicio = esquema >= 0 && esquema < arroba ? esquema + 3 : 0;
    return d.mid(inicio, arroba - inicio);
}

QString secretosOcultos(QString texto, const QStringList& credenciales)
{
    for (const QString& c : credenciales) {
        if (c.isEmpty()) { continue; }
        texto.replace(c, QStringLiteral("***"));
        // The password alone, when a message quotes it apart from the user name;
        // a one- or two-letter password would mask letters of ordinary words.
        const qsizetype dosPuntos = c.indexOf(u':');
        const QString clave = dosPuntos >= 0 ? c.mid(dosPuntos + 1) : QString();
        if (clave.size() >= 3) { texto.replace(clave, QStringLiteral("***")); }
    }
    return texto;
}
