#pragma once
// Reads an HTTP/1.1 answer as its bytes arrive: the status line, the headers,
// and a body framed by Content-Length, by chunked transfer coding or by the end
// of the connection. Interim 1xx answers are skipped. The body is capped: an
// answer that declares or sends more than the limit is refused without keeping
// it. No network here, so every framing rule can be tested with plain strings.
#include "platform/fallo_http.h"

#include <QByteArray>
#include <QString>

class LectorRespuestaHttp {
public:
    enum class Estado { Faltan, Completa, Error };

    explicit LectorRespuestaHttp(qint64 limiteCuerpoBytes);

    // Feeds the next bytes of the connection.
    Estado agregar(const char* datos, qsizetype cantidad);
    // The server closed the connection: completes a body that runs to the end,
    // and is an error anywhere else.
    Estado finDeConexion();

    Estado estado() const { return estado_; }
    bool recibioAlgo() const { return recibioAlgo_; }
    int estadoHttp() const { return estadoHttp_; }  // 0 until a final status line is read
    const QByteArray& cuerpo() const { return cuerpo_; }
    QString error() const { return error_; }  // empty unless estado() is Error
    TipoFalloHttp tipoError() const { return tipoError_; }

private:
    enum class Fase { Encabezados, CuerpoConLongitud, CuerpoHastaCierre, TamanoTrozo, DatosTrozo, FinTrozo, Anexos, Fin };

    Estado procesar();
    bool leerEncabezados();
    bool leerTamanoTrozo();
    bool leerLinea(QByteArray& linea);
    Estado fallar(TipoFalloHttp tipo, const QString& motivo);
    Estado invalida(const QString& detalle);
    Estado demasiadoGrande();
    bool agregarAlCuerpo(const char* datos, qsizetype cantidad);

    qint64 limite_;
    Estado estado_ = Estado::Faltan;
    Fase fase_ = Fase::Encabezados;
    QByteArray pendiente_;  // bytes received and not yet consumed
    bool recibioAlgo_ = false;
    int estadoHttp_ = 0;
    qint64 restante_ = 0;  // bytes still due in the declared body or the current chunk
    QByteArray cuerpo_;
    QString error_;
    TipoFalloHttp tipoError_ = TipoFalloHttp::Ninguno;
};
