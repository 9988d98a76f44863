#pragma once
// Why a request got no usable answer: the cause in Spanish for the log, and its
// kind, so that the caller can say what the administrator should look at.
#include <QString>

enum class TipoFalloHttp {
    Ninguno,
    Peticion,           // the request cannot be made as asked: a malformed or non-https address, bad options
    Red,                // name resolution, connection, TLS set-up, a connection cut short
    Rechazada,          // the host answered but nothing listens on that port (connection refused)
    Proxy,              // the proxy cannot be reached, asks for authentication or refuses the tunnel
    Certificado,        // the server's certificate is not trusted, or the trusted ones cannot be read
    NombreCertificado,  // the certificate is trusted but names another server than the one asked
    TiempoAgotado,      // the time-out ran out
    Respuesta,          // what came back is not a usable HTTP answer (malformed, too large)
    EstadoHttp,         // an HTTP status other than 2xx
};

struct FalloHttp {
    TipoFalloHttp tipo = TipoFalloHttp::Ninguno;
    QString causa;
    explicit operator bool() const { return tipo != TipoFalloHttp::Ninguno; }
};
