#pragma once
// The proxy of the web requests as messages name it: never with its user name or
// password, and with where it was set.
#include <QString>

struct ProxyNombrado {
    QString direccion;  // without credentials; empty when there is none
    QString origen;     // for example "variable https_proxy"
};

// The environment's proxy for an https address, as this program reads it:
// https_proxy, else HTTPS_PROXY, else all_proxy, else ALL_PROXY. The first one set
// decides, and set empty it means "no proxy" (libcurl alone would go on to the
// next variable). The variable no_proxy may still exclude a host.
struct ProxyDelEntorno {
    QString valor;     // as written, credentials included: never shown; empty: no proxy
    QString variable;  // the variable that decided; empty when none is set
};
ProxyDelEntorno proxyEntornoElegido();

// The same, as messages name it; empty when there is none.
ProxyNombrado proxyDelEntorno();

// "http://usuario:clave@proxy:3128" → "http://proxy:3128"; "ana@proxy:3128" → "proxy:3128".
QString proxySinCredenciales(const QString& proxy);
