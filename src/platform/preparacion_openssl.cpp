#include "platform/preparacion_openssl.h"

#include <openssl/ssl.h>

PreparacionOpenSsl::PreparacionOpenSsl()
    : hilo_([] {
          // A context made and dropped fetches and caches the TLS algorithms; the
          // contexts made later for real requests find them ready.
          if (OPENSSL_init_ssl(0, nullptr) == 1) { SSL_CTX_free(SSL_CTX_new(TLS_client_method())); }
      })
{
}

PreparacionOpenSsl::~PreparacionOpenSsl()
{
    if (hilo_.joinable()) { hilo_.join(); }
}
