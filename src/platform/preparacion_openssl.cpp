#include "platform/preparacion_openssl.h"

#include "platform/conexion_tls.h"
#include "platform/contexto_tls_preparado.h"

#include <openssl/ssl.h>

PreparacionOpenSsl::PreparacionOpenSsl()
{
    try {
        hilo_ = std::thread([this] { trabajar(); });
    } catch (const std::system_error&) {
        // No thread to spare: the requests do the set-up themselves, as without this object.
    }
}

PreparacionOpenSsl::~PreparacionOpenSsl()
{
    {
        std::lock_guard<std::mutex> cierre(mutex_);
        terminar_ = true;
    }
    aviso_.notify_one();
    if (hilo_.joinable()) { hilo_.join(); }
    DescartarContextoTlsPreparado();
}

void PreparacionOpenSsl::prepararCertificados(const QString& archivoCA)
{
    {
        std::lock_guard<std::mutex> cierre(mutex_);
        if (archivoCA_ || !hilo_.joinable()) { return; }
        archivoCA_ = archivoCA;
        AnunciarContextoTlsPreparado(archivoCA);
    }
    aviso_.notify_one();
}

void PreparacionOpenSsl::trabajar()
{
    // A context made and dropped fetches and caches the TLS algorithms. Should the
    // set-up fail, the certificates' step below fails too and says so to nobody:
    // the requests then make their own context and report the cause.
    if (OPENSSL_init_ssl(0, nullptr) == 1) { SSL_CTX_free(SSL_CTX_new(TLS_client_method())); }

    QString archivoCA;
    {
        std::unique_lock<std::mutex> cierre(mutex_);
        aviso_.wait(cierre, [this] { return terminar_ || archivoCA_.has_value(); });
        if (!archivoCA_) { return; }
        archivoCA = *archivoCA_;
    }
    FalloHttp fallo;
    GuardarContextoTlsPreparado(archivoCA, CrearContextoTls(archivoCA, fallo));
}
