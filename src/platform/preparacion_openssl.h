#pragma once
// OpenSSL's one-time set-up (its configuration file, its providers, the TLS
// algorithms) costs a few milliseconds. Started on a background thread at the
// beginning of main(), it runs while the program reads its settings and opens the
// database, instead of delaying the password cipher and the first HTTPS request.
// The destructor waits for the thread, so the object must live as long as main():
// OpenSSL's own clean-up at exit must not meet a set-up still running.
#include <thread>

class PreparacionOpenSsl {
public:
    PreparacionOpenSsl();
    ~PreparacionOpenSsl();
    PreparacionOpenSsl(const PreparacionOpenSsl&) = delete;
    PreparacionOpenSsl& operator=(const PreparacionOpenSsl&) = delete;

private:
    std::thread hilo_;
};
