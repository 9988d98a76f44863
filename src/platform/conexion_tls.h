#pragma once
// One TLS connection over TCP, over OpenSSL, where every step (name resolution,
// connection, handshake, each read and write) ends by one deadline. The
// certificate chain is always checked against the context's trusted
// certificates, and the certificate must name the server asked for (its host
// name, or its IP address when the address is one). Failures are returned as a
// cause in Spanish for the administrator, never thrown.
#include "platform/fallo_http.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <memory>
#include <string>

struct ssl_ctx_st;
struct ssl_st;

using Plazo = std::chrono::steady_clock::time_point;

// The TLS settings the connections of one batch share: TLS 1.2 or later, the
// peer verified, and the trusted certificates (a PEM file, or the system's
// store when `archivoCA` is empty) loaded once.
struct BorrarContextoTls {
    void operator()(ssl_ctx_st* contexto) const;
};
using ContextoTls = std::unique_ptr<ssl_ctx_st, BorrarContextoTls>;
ContextoTls CrearContextoTls(const QString& archivoCA, FalloHttp& fallo);

class ConexionTls {
public:
    ConexionTls() = default;
    ~ConexionTls();
    ConexionTls(const ConexionTls&) = delete;
    ConexionTls& operator=(const ConexionTls&) = delete;

    // Resolves `servidor`, connects to the first of its addresses that answers
    // and completes the handshake. Returns the failure, or none.
    FalloHttp abrir(ssl_ctx_st* contexto, const std::string& servidor, int puerto, Plazo plazo);

    // Writes every byte. Returns the failure, or none.
    FalloHttp enviar(const QByteArray& datos, Plazo plazo);

    // Waits for data and reads what arrived: the count read, 0 when the server
    // closed the connection, or -1 with `fallo` set.
    qsizetype recibir(char* destino, qsizetype capacidad, Plazo plazo, FalloHttp& fallo);

private:
    int socket_ = -1;
    ssl_st* ssl_ = nullptr;
};
