#pragma once
// FreeTDS checks a server's certificate only when its configuration names a "ca
// file"; its ODBC connection string (1.3) has no key for it. While a
// VerificacionFreeTds lives, FREETDSCONF names a configuration file of its own,
// readable by its owner only, whose [global] section names the CA file (or the
// system's store) and asks for the host name check. A configuration that
// FREETDSCONF named before is copied ahead of that section, so its servers stay.
// FreeTDS reads the file while it connects; afterwards the file is removed and
// FREETDSCONF restored.
#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

class VerificacionFreeTds {
public:
    // archivoCA: PEM file of CA certificates; empty: the system's store. Raises
    // ErrorEjecucion (5) naming ArchivoCASqlServer when the file cannot be read
    // or named in FreeTDS's configuration, or when the file cannot be written.
    explicit VerificacionFreeTds(const QString& archivoCA);
    ~VerificacionFreeTds();
    VerificacionFreeTds(const VerificacionFreeTds&) = delete;
    VerificacionFreeTds& operator=(const VerificacionFreeTds&) = delete;

    QString archivo() const { return archivo_.fileName(); }

private:
    QTemporaryFile archivo_;
    bool habiaAnterior_ = false;
    QByteArray anterior_;
};
