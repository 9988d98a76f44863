#include "http/proxy_nombrado.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <utility>

ProxyNombrado proxyDelEntorno()
{
    // As libcurl looks for them: the first variable of each pair that is set,
    // even empty (which means no proxy), decides; all_proxy only when neither
    // https_proxy nor HTTPS_PROXY is set.
    for (const auto& [minusculas, mayusculas] :
         {std::pair{"https_proxy", "HTTPS_PROXY"}, std::pair{"all_proxy", "ALL_PROXY"}}) {
        for (const char* variable : {minusculas, mayusculas}) {
            if (!qEnvironmentVariableIsSet(variable)) { continue; }
            const QString valor = qEnvironmentVariable(variable).trimmed();
            if (valor.isEmpty()) { return {}; }
            return {proxySinCredenciales(valor), QStringLiteral("variable ") + QLatin1String(variable)};
        }
    }
    return {};
}

QString proxySinCredenciales(const QString& proxy)
{
    // Everything between the scheme and the last "@": a proxy address has no path,
    // and a password may hold any character, "/" included.
    static const QRegularExpression credenciales(QStringLiteral(R"(^((?:[A-Za-z][A-Za-z0-9+.-]*://)?).*@)"));
    QString texto = proxy.trimmed();
    texto.replace(credenciales, QStringLiteral("\\1"));
    return texto;
}
