#pragma once
// The proxy of the web requests as messages name it: never with its user name or
// password, and with where it was set.
#include <QString>

struct ProxyNombrado {
    QString direccion;  // without credentials; empty when there is none
    QString origen;     // for example "variable https_proxy"
};

// The proxy that libcurl takes from the environment for an https address:
// https_proxy, else HTTPS_PROXY, else all_proxy, else ALL_PROXY; the first one set
// decides, and set empty it means none. The variable no_proxy may still exclude a host.
ProxyNombrado proxyDelEntorno();

// "http://usuario:clave@proxy:3128" → "http://proxy:3128"; "ana@proxy:3128" → "proxy:3128".
QString proxySinCredenciales(const QString& proxy);
