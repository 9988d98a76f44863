#pragma once
// A scripted SQL Server for tests: runs tests/support/servidor_tds.py on
// 127.0.0.1 (a port the system chooses) with a JSON script of answers, and
// reads back its log of every request, exactly as the driver sent it. Stopped
// on destruction.
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ServidorTds {
public:
    // Starts the server and returns once it listens. As SQL Server, it always
    // holds a certificate: without conCertificado the self-signed one SQL Server
    // makes for itself when none is installed (CN=SSL_Self_Signed_Fallback, no
    // host name); with it one for 127.0.0.1 and localhost issued by the tests'
    // own CA (archivoCA()). It answers the pre-login as the script's
    // "encryption" says. Throws std::runtime_error when it cannot start.
    explicit ServidorTds(const QJsonObject& guion, bool conCertificado = false);
    ~ServidorTds();
    ServidorTds(const ServidorTds&) = delete;
    ServidorTds& operator=(const ServidorTds&) = delete;

    int puerto() const { return puerto_; }
    // The server as a launch line writes it: "127.0.0.1,PORT" (SQL Server's
    // form).
    QString servidor() const { return QStringLiteral("127.0.0.1,%1").arg(puerto_); }
    // The tests' CA certificate (PEM), the issuer of the server's certificate.
    QString archivoCA() const { return carpeta_.filePath(QStringLiteral("ca.pem")); }
    // The server's own certificate (PEM).
    QString archivoCertificado() const { return carpeta_.filePath(QStringLiteral("servidor.pem")); }
    // A CA certificate that did not issue the server's.
    QString archivoCAAjeno();

    // Every log entry, in order: {"conn", "kind": prelogin | login | batch | rpc
    // | attention | stalled | closed | failure | disconnect, ...}.
    QJsonArray registro() const;
    // The entries of one kind.
    QJsonArray entradas(const QString& tipo) const;
    // The requests in order, as texts: a batch's text, a procedure call as
    // "RPC name(type value, ...)", attention as "ATTENTION".
    QStringList peticiones() const;

private:
    QTemporaryDir carpeta_;
    QProcess proceso_;
    int puerto_ = 0;
};

// The script as JSON text (tests write it as a raw string literal).
QJsonObject guionTds(const char* json);
