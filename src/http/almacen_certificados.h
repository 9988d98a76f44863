#pragma once
// Where the HTTPS client finds the CA certificates to trust when no file is given.
//
// A bundle (one file of every certificate) is read whole on every run; a hashed
// folder (one file per certificate, named by its subject's hash, as c_rehash and
// update-ca-certificates make it) is read one certificate at a time, only the ones
// a server's chain asks for. The system's store is therefore trusted through its
// hashed folder where there is one. OpenSSL's variables stay honoured: SSL_CERT_FILE
// names a bundle to read (beside SSL_CERT_DIR, or else libcurl's folder) and
// SSL_CERT_DIR alone the folders (separated by ':') to trust instead of the system's.
#include <QByteArray>
#include <optional>

struct AlmacenCertificados {
    // nullopt: libcurl's built-in default; an empty text: none at all.
    std::optional<QByteArray> archivo;
    std::optional<QByteArray> carpeta;
};

// The store for the environment's SSL_CERT_FILE and SSL_CERT_DIR (empty when
// unset) and libcurl's built-in folder (`carpetaIncorporada`, empty when none).
AlmacenCertificados almacenDelSistema(const QByteArray& sslCertFile, const QByteArray& sslCertDir,
                                      const QByteArray& carpetaIncorporada);

// Whether `carpeta` holds at least one certificate named by its hash ("9d6523ce.0").
bool esCarpetaConHashes(const QByteArray& carpeta);
