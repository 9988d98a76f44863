#pragma once
// A loopback CONNECT proxy for tests: runs tests/support/proxy_connect.py on
// 127.0.0.1 and stops it on destruction. It may ask for Basic credentials, and it
// lists the tunnels it was asked for.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class ProxyPrueba {
public:
    // Without a user, every tunnel is opened; with one, a request without the
    // matching credentials gets 407; with cortaElTunel, no tunnel is ever answered:
    // the connection is closed. Throws std::runtime_error when it does not start.
    explicit ProxyPrueba(const QString& usuario = QString(), const QString& clave = QString(),
                         bool cortaElTunel = false);
    ~ProxyPrueba();
    ProxyPrueba(const ProxyPrueba&) = delete;
    ProxyPrueba& operator=(const ProxyPrueba&) = delete;

    QString direccion() const;  // "http://127.0.0.1:PORT"
    int puerto() const { return puerto_; }

    // One line per CONNECT asked so far: "127.0.0.1:443 auth=yes 200".
    QStringList tuneles() const;

private:
    QTemporaryDir carpeta_;
    QProcess proceso_;
    int puerto_ = 0;
};
