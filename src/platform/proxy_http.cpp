#include "platform/proxy_http.h"

#include <QRegularExpression>
#include <QtGlobal>

ProxyNombrado ProxyDelEntorno()
{
    // The order in which libcurl looks for them.
    for (const char* variable : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
        const QString valor = qEnvironmentVariable(variable).trimmed();
        if (!valor.isEmpty()) { return {ProxySinCredenciales(valor), QStringLiteral("variable ") + QLatin1String(variable)}; }
    }
    return {};
}

QString ProxySinCredenciales(const QString& proxy)
{
    // Everything between the scheme and the last "@" before the path.
    static const QRegularExpression credenciales(QStringLiteral(R"(^((?:[A-Za-z][A-Za-z0-9+.-]*://)?)[^/]*@)"));
    QString texto = proxy.trimmed();
    texto.replace(credenciales, QStringLiteral("\\1"));
    return texto;
}
