#pragma once
// OpenSSL's one-time set-up (its configuration file, its providers, the TLS
// algorithms) and the loading of the trusted certificates cost a few
// milliseconds. Done on a background thread from the beginning of main(), they
// run while the program reads its settings and opens the database, instead of
// delaying the password cipher and the first HTTPS requests.
// The destructor waits for the thread and drops what was not used, so the object
// must live as long as main(): OpenSSL's own clean-up at exit must not meet a
// set-up still running.
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class PreparacionOpenSsl {
public:
    PreparacionOpenSsl();
    ~PreparacionOpenSsl();
    PreparacionOpenSsl(const PreparacionOpenSsl&) = delete;
    PreparacionOpenSsl& operator=(const PreparacionOpenSsl&) = delete;

    // Loads the certificates the first batch of requests will trust (a PEM file,
    // or the system's store when empty). That batch takes them if it trusts the
    // same file; any other batch, or a failure here, loads its own as usual.
    void prepararCertificados(const QString& archivoCA);

private:
    void trabajar();

    std::mutex mutex_;
    std::condition_variable aviso_;
    std::optional<QString> archivoCA_;  // set once the settings are read
    bool terminar_ = false;
    std::thread hilo_;  // started in the constructor's body, once the members above exist
};
