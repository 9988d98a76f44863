#include "http/proxy_nombrado.h"

#include <QRegularExpression>
#include <QtGlobal>

#include <utility>

ProxyDelEntorno proxyEntornoElegido()
{
    // all_proxy only when neither https_proxy nor HTTPS_PROXY is set; a variable
    // set empty is the usual way to say "go direct", so it decides too.
    for (const auto& [minusculas, mayusculas] :
         {std::pair{"https_proxy", "HTTPS_PROXY"}, std::pair{"all_proxy", "ALL_PROXY"}}) {
        for (const char* variable : {minusculas, mayusculas}) {
            if (!qEnvironmentVariableIsSet(variable)) { continue; }
            return {qEnvironmentVariable(variable).trimmed(), QString::fromLatin1(variable)};
        }
    }
    return {};
}

ProxyNombrado proxyDelEntorno()
{
    const ProxyDelEntorno elegido = proxyEntornoElegido();
    if (elegido.valor.isEmpty()) { return {}; }
    return {proxySinCredenciales(elegido.valor), QStringLiteral("variable ") + elegido.variable};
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
