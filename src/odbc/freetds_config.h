#pragma once
// FreeTDS 1.3 checks a server's certificate only when its configuration names a
// "ca file", and reads no configuration at all for a connection string with
// "Server=": only a "Servername=" section of its configuration file can carry
// the CA file. While a VerificacionFreeTds lives, FREETDSCONF names a file of its
// own, readable by its owner only, with one section for the server (its host,
// instance or port, the CA file or the system's store, the host name check), and
// cadena() is the connection string with "Servername=" in place of "Server=". A
// configuration that FREETDSCONF named before is copied ahead of that section.
// FreeTDS reads the file while it connects; afterwards the file is removed and
// FREETDSCONF restored.
#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

class VerificacionFreeTds {
public:
    // cadenaOdbc: a FreeTDS connection string with "Server=". archivoCA: PEM
    // file of CA certificates; empty: the system's store. Raises ErrorEjecucion
    // (5) naming ArchivoCASqlServer when the file cannot be read or named in
    // FreeTDS's configuration, naming the server when its name cannot be written
    // there, or when the file cannot be written.
    VerificacionFreeTds(const QString& cadenaOdbc, const QString& archivoCA);
    ~VerificacionFreeTds();
    VerificacionFreeTds(const VerificacionFreeTds&) = delete;
    VerificacionFreeTds& operator=(const VerificacionFreeTds&) = delete;

    // The connection string that uses the section.
    const QString& cadena() const { return cadena_; }
    QString archivo() const { return archivo_.fileName(); }
    static constexpr const char* Seccion = "CotizacionAutoSqlServer";

private:
    QTemporaryFile archivo_;
    QString cadena_;
    bool habiaAnterior_ = false;
    QByteArray anterior_;
};
