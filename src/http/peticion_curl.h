#pragma once
// One HTTPS GET as a libcurl easy handle: the handle, the options every request
// of this program carries, the body as it arrives and libcurl's own words for a
// failure. Owns the handle; neither copied nor moved, because libcurl keeps
// pointers to the body and the error buffer.
#include "http/http_cliente.h"

#include <curl/curl.h>
#include <QByteArray>

// libcurl set up (curl_global_init) once for the process; false when it could not be.
bool libcurlIniciada();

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
    FalloHttp fallo(CURLcode codigo, int estadoProxy) const;
    bool conexionRechazada() const;

    bool iniciada_ = false;  // curl_global_init succeeded
    CURL* easy_ = nullptr;
    CURLcode rechazo_ = CURLE_OK;  // the first option libcurl refused
    QString archivoCA_;
    QByteArray cuerpo_;
    qint64 limite_ = 0;
    bool excedido_ = false;  // the body went past the limit and the transfer was cut
    char detalle_[CURL_ERROR_SIZE] = {};
};
