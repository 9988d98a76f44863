#pragma once
// One HTTPS GET as a libcurl easy handle: the handle, the options every request
// of this program carries, the body as it arrives and libcurl's own words for a
// failure. Owns the handle; neither copied nor moved, because libcurl keeps
// pointers to the body and the error buffer.
#include "http/http_cliente.h"

#include <curl/curl.h>
#include <QByteArray>
#include <QStringList>

// libcurl set up (curl_global_init) once for the process; false when it could not be.
bool libcurlIniciada();

// What a failed transfer's code and libcurl's own words (`detalle`, credentials
// already masked) mean: its kind and a cause in Spanish that names it. Some codes
// cover several causes (an HTTP/0.9 answer and a non-https address), so the words
// decide between them.
FalloHttp clasificarFalloCurl(CURLcode codigo, const QString& detalle, bool conexionRechazada, const QString& archivoCA,
                              const QString& origenArchivoCA);

class PeticionCurl {
public:
    PeticionCurl(const QString& url, const OpcionesHttp& opciones);
    ~PeticionCurl();
    PeticionCurl(const PeticionCurl&) = delete;
    PeticionCurl& operator=(const PeticionCurl&) = delete;

    // Null when libcurl could not be set up, the handle could not be made or an
    // option was refused; then `fallida()` is the answer.
    CURL* easy() const { return easy_; }
    RespuestaHttp fallida() const;

    // The answer once libcurl has finished with `codigo`.
    RespuestaHttp resultado(CURLcode codigo) const;

private:
    static size_t escribir(char* datos, size_t tamano, size_t cantidad, void* usuario);
    bool configurar(const QString& url, const OpcionesHttp& opciones);
    void configurarProxy(const OpcionesHttp& opciones);
    FalloHttp fallo(CURLcode codigo, int estadoProxy) const;
    bool conexionRechazada() const;
    bool tunelSinAbrir(CURLcode codigo, int estadoProxy) const;
    QString detalleSinSecretos() const;

    bool iniciada_ = false;  // curl_global_init succeeded
    CURL* easy_ = nullptr;
    CURLcode rechazo_ = CURLE_OK;  // the first option libcurl refused
    QString archivoCA_;            // the CA file given to libcurl; empty: none
    QString origenArchivoCA_;      // "ajuste ArchivoCA", "variable SSL_CERT_FILE"
    QString proxy_;                // the proxy asked, as written (never shown); empty: none
    QStringList credenciales_;     // of the address and the proxy: masked in libcurl's words
    QByteArray cuerpo_;
    qint64 limite_ = 0;
    bool excedido_ = false;  // the body went past the limit and the transfer was cut
    char detalle_[CURL_ERROR_SIZE] = {};
};
