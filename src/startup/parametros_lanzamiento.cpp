#include "startup/parametros_lanzamiento.h"

#include "platform/error_ejecucion.h"

std::optional<QString> ExtraerClave(const QString& linea, const QString& clave)
{
    const qsizetype p = linea.indexOf(clave, 0, Qt::CaseInsensitive);
    if (p < 0) { return std::nullopt; }
    const qsizetype s = linea.indexOf(u';', p);
    qsizetype n = s < 0 ? -1 : s - clave.size() - p;
    if (n < 0 && clave.compare(QStringLiteral("@ParametroAdicional"), Qt::CaseInsensitive) == 0) {
        n = clave.size();
    }
    if (n < 0) {
        throw ErrorEjecucion(err::ArgumentoInvalido, QStringLiteral("Invalid procedure call or argument"),
                             QStringLiteral("ExtraerClave"));
    }
    QString valor = linea.mid(p + clave.size(), n);
    valor.remove(u'=');
    return valor.trimmed();
}
