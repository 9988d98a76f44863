/*
 * Parses an HTTP/1.x response from bytes fed in any slices: agregar appends to a pending buffer
 * and procesar drives a state machine over fase_. The machine goes from the header section to a
 * body framed by Content-Length, by chunks, or by the end of the connection, which finDeConexion
 * reports. Once estado_ leaves Faltan, every call returns it unchanged. Each error goes through
 * fallar, which records the reason and its kind and clears the body. The body never grows past
 * limite_, and this is checked before each append.
 */
#include "platform/respuesta_http1.h"

#include <QList>

#include <algorithm>

namespace {

// Far above any real header section or chunk-size line; a server that sends
// more is broken or hostile.
constexpr qsizetype LargoMaximoEncabezados = 64 * 1024;
constexpr qsizetype LargoMaximoLineaTrozo = 1024;

// An empty text fails, so a missing status code or length never counts as a number.
bool soloDigitos(const QByteArray& texto)
{
    if (texto.isEmpty()) { return false; }
    for (char c : texto) {
        if (c < '0' || c > '9') { return false; }
    }
    return true;
}

}  // namespace

LectorRespuestaHttp::LectorRespuestaHttp(qint64 limiteCuerpoBytes) : limite_(limiteCuerpoBytes) {}

LectorRespuestaHttp::Estado LectorRespuestaHttp::agregar(const char* datos, qsizetype cantidad)
{
    if (estado_ != Estado::Faltan) { return estado_; }
    // This flag separates a connection closed before any byte, which is a network failure, from
    // one closed partway through a response.
    if (cantidad > 0) { recibioAlgo_ = true; }
    pendiente_.append(datos, cantidad);
    return procesar();
}

LectorRespuestaHttp::Estado LectorRespuestaHttp::finDeConexion()
{
    if (estado_ != Estado::Faltan) { return estado_; }
    // A body with no length and no chunks ends only when the connection closes, so the close
    // completes it.
    if (fase_ == Fase::CuerpoHastaCierre) {
        fase_ = Fase::Fin;
        return estado_ = Estado::Completa;
    }
    if (!recibioAlgo_) { return fallar(TipoFalloHttp::Red, QStringLiteral("el servidor cerró la conexión sin responder")); }
    // A close inside the headers is a malformed response rather than a network failure.
    if (fase_ == Fase::Encabezados) { return invalida(QStringLiteral("la conexión se cerró en los encabezados")); }
    return fallar(TipoFalloHttp::Red,
                  QStringLiteral("error al recibir la respuesta (la conexión se cerró antes del final del cuerpo)"));
}

LectorRespuestaHttp::Estado LectorRespuestaHttp::fallar(TipoFalloHttp tipo, const QString& motivo)
{
    error_ = motivo;
    tipoError_ = tipo;
    // The body is cleared so that a partial body is never taken as the result.
    cuerpo_.clear();
    return estado_ = Estado::Error;
}

LectorRespuestaHttp::Estado LectorRespuestaHttp::invalida(const QString& detalle)
{
    return fallar(TipoFalloHttp::Respuesta, QStringLiteral("respuesta HTTP no válida (%1)").arg(detalle));
}

LectorRespuestaHttp::Estado LectorRespuestaHttp::demasiadoGrande()
{
    return fallar(TipoFalloHttp::Respuesta, QStringLiteral("respuesta demasiado grande (más de %1 bytes)").arg(limite_));
}

bool LectorRespuestaHttp::agregarAlCuerpo(const char* datos, qsizetype cantidad)
{
    // The check comes before the append. With a limit of 100, a body of 90 and 20 new bytes, 110 >
    // 100 fails and nothing is added.
    if (cuerpo_.size() + cantidad > limite_) {
        demasiadoGrande();
        return false;
    }
    cuerpo_.append(datos, cantidad);
    return true;
}

bool LectorRespuestaHttp::leerLinea(QByteArray& linea)
{
    // Bare LF endings are accepted, and a trailing CR is dropped.
    const qsizetype fin = pendiente_.indexOf('\n');
    if (fin < 0) { return false; }
    linea = pendiente_.left(fin);
    if (linea.endsWith('\r')) { linea.chop(1); }
    pendiente_.remove(0, fin + 1);
    return true;
}

LectorRespuestaHttp::Estado LectorRespuestaHttp::procesar()
{
    // Each case either advances the phase and loops, or returns when it needs more bytes or has
    // failed.
    while (estado_ == Estado::Faltan) {
        switch (fase_) {
        case Fase::Encabezados:
            if (!leerEncabezados()) { return estado_; }
            break;
        case Fase::CuerpoConLongitud:
        case Fase::DatosTrozo: {
            // Only what has arrived is taken. With restante_ at 10 and 4 bytes pending, 4 are
            // appended, 6 remain, and the parser waits.
            const qsizetype parte = static_cast<qsizetype>(std::min<qint64>(restante_, pendiente_.size()));
            if (parte > 0) {
                if (!agregarAlCuerpo(pendiente_.constData(), parte)) { return estado_; }
                pendiente_.remove(0, parte);
                restante_ -= parte;
            }
            if (restante_ > 0) { return estado_; }
            if (fase_ == Fase::DatosTrozo) {
                fase_ = Fase::FinTrozo;
            } else {
                fase_ = Fase::Fin;
                estado_ = Estado::Completa;
            }
            break;
        }
        case Fase::CuerpoHastaCierre:
            // Everything is appended, and the state stays Faltan until finDeConexion.
            if (!agregarAlCuerpo(pendiente_.constData(), pendiente_.size())) { return estado_; }
            pendiente_.clear();
            return estado_;
        case Fase::FinTrozo: {
            QByteArray linea;
            if (!leerLinea(linea)) {
                // After chunk data, only the CRLF may be waiting. More than 2 bytes with no
                // newline means the data ran past the chunk's declared size.
                if (pendiente_.size() > 2) { return invalida(QStringLiteral("falta el fin de un trozo")); }
                return estado_;
            }
            if (!linea.isEmpty()) { return invalida(QStringLiteral("falta el fin de un trozo")); }
            fase_ = Fase::TamanoTrozo;
            break;
        }
        case Fase::TamanoTrozo:
            if (!leerTamanoTrozo()) { return estado_; }
            break;
        case Fase::Anexos: {
            // Trailer fields after the last chunk are read and ignored, up to the empty line.
            QByteArray linea;
            if (!leerLinea(linea)) {
                if (pendiente_.size() > LargoMaximoEncabezados) { return invalida(QStringLiteral("anexos demasiado largos")); }
                return estado_;
            }
            // Non-empty trailer lines are dropped, and the loop reads the next one.
            if (linea.isEmpty()) {
                fase_ = Fase::Fin;
                estado_ = Estado::Completa;
            }
            break;
        }
        case Fase::Fin:
            estado_ = Estado::Completa;
            break;
        }
    }
    return estado_;
}

bool LectorRespuestaHttp::leerTamanoTrozo()
{
    QByteArray linea;
    if (!leerLinea(linea)) {
        // invalida has already set estado_ to Error, so the false return makes procesar return
        // that error.
        if (pendiente_.size() > LargoMaximoLineaTrozo) { invalida(QStringLiteral("línea de tamaño de trozo demasiado larga")); }
        return false;
    }
    // chunk-size [; extensions]: the extensions are ignored.
    const qsizetype extension = linea.indexOf(';');
    const QByteArray hexadecimal = (extension < 0 ? linea : linea.left(extension)).trimmed();
    // At most 15 hex digits keeps the size below 2^60, so neither the conversion nor
    // cuerpo_.size() + tamano can overflow qint64.
    bool numero = !hexadecimal.isEmpty() && hexadecimal.size() <= 15;
    for (char c : hexadecimal) {
        numero = numero && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    }
    if (!numero) {
        invalida(QStringLiteral("tamaño de trozo no válido"));
        return false;
    }
    const qint64 tamano = hexadecimal.toLongLong(nullptr, 16);
    // A zero-size chunk is the last one, and trailer lines follow it.
    if (tamano == 0) {
        fase_ = Fase::Anexos;
        return true;
    }
    // The chunk is rejected from its declared size, before any of its data is read.
    if (cuerpo_.size() + tamano > limite_) {
        demasiadoGrande();
        return false;
    }
    restante_ = tamano;
    fase_ = Fase::DatosTrozo;
    return true;
}

bool LectorRespuestaHttp::leerEncabezados()
{
    // The whole header section, up to its empty line, must be here before it is read.
    qsizetype fin = pendiente_.indexOf("\r\n\r\n");
    qsizetype largoFin = 4;
    const qsizetype finSoloLf = pendiente_.indexOf("\n\n");
    // The earliest terminator wins. In "a\n\nb\r\n\r\n", the bare-LF one at position 1 ends the
    // headers.
    if (finSoloLf >= 0 && (fin < 0 || finSoloLf < fin)) {
        fin = finSoloLf;
        largoFin = 2;
    }
    if (fin < 0) {
        if (pendiente_.size() > LargoMaximoEncabezados) { invalida(QStringLiteral("encabezados demasiado largos")); }
        return false;
    }
    // A section that ends beyond the limit is refused even though its end has arrived.
    if (fin > LargoMaximoEncabezados) {
        invalida(QStringLiteral("encabezados demasiado largos"));
        return false;
    }
    const QByteArray seccion = pendiente_.left(fin);
    // The terminator is removed too, so pendiente_ starts at the body.
    pendiente_.remove(0, fin + largoFin);
    QList<QByteArray> lineas = seccion.split('\n');
    for (QByteArray& l : lineas) {
        if (l.endsWith('\r')) { l.chop(1); }
    }

    // HTTP/1.x NNN [reason]
    const QByteArray& estadoLinea = lineas.front();
    const QList<QByteArray> partes = estadoLinea.split(' ');
    // The code must be exactly three digits, as in "HTTP/1.1 200 OK".
    if (partes.size() < 2 || !partes[0].startsWith("HTTP/1.") || partes[1].size() != 3 || !soloDigitos(partes[1])) {
        invalida(QStringLiteral("línea de estado \"%1\"").arg(QString::fromLatin1(estadoLinea.left(80))));
        return false;
    }
    const int estado = partes[1].toInt();
    // A code such as "099" passes the digit check but is still refused.
    if (estado < 100) {
        invalida(QStringLiteral("estado %1").arg(estado));
        return false;
    }

    qint64 longitud = -1;
    bool trozos = false;
    bool codificacionDesconocida = false;
    for (qsizetype i = 1; i < lineas.size(); ++i) {
        const QByteArray& l = lineas[i];
        const qsizetype dosPuntos = l.indexOf(':');
        // A line without a colon, with the colon first, or starting with whitespace (a folded
        // continuation) is refused.
        if (dosPuntos <= 0 || l.front() == ' ' || l.front() == '\t') {
            invalida(QStringLiteral("encabezado \"%1\"").arg(QString::fromLatin1(l.left(80))));
            return false;
        }
        const QByteArray nombre = l.left(dosPuntos).trimmed().toLower();
        const QByteArray valor = l.mid(dosPuntos + 1).trimmed();
        if (nombre == "content-length") {
            // Repeated or listed values must all agree.
            for (const QByteArray& v : valor.split(',')) {
                const QByteArray n = v.trimmed();
                // At most 18 digits fits qint64. "10, 10" is accepted, while "10, 12", or a later
                // header that disagrees, is refused.
                if (!soloDigitos(n) || n.size() > 18 || (longitud >= 0 && n.toLongLong() != longitud)) {
                    invalida(QStringLiteral("Content-Length \"%1\"").arg(QString::fromLatin1(valor.left(40))));
                    return false;
                }
                longitud = n.toLongLong();
            }
        } else if (nombre == "transfer-encoding") {
            // Only the last coding frames the body; chunked anywhere else, or any other last coding,
            // leaves a body that runs to the end of the connection.
            const QByteArray ultima = valor.split(',').back().trimmed().toLower();
            // A later Transfer-Encoding header replaces an earlier one.
            trozos = ultima == "chunked";
            codificacionDesconocida = !trozos;
        }
    }

    // A 1xx answer leaves fase_ at Encabezados, so procesar reads the next header section, which
    // holds the final answer.
    if (estado < 200) {
        if (estado == 101) {
            invalida(QStringLiteral("cambio de protocolo no pedido"));
            return false;
        }
        return true;  // an interim answer: the final one follows
    }
    estadoHttp_ = estado;
    // These statuses carry no body, whatever their headers say.
    if (estado == 204 || estado == 304) {
        fase_ = Fase::Fin;
    } else if (trozos) {
        fase_ = Fase::TamanoTrozo;
    } else if (codificacionDesconocida) {
        fase_ = Fase::CuerpoHastaCierre;
    } else if (longitud >= 0) {
        // The declared length is checked against the limit before any body is read.
        if (longitud > limite_) {
            demasiadoGrande();
            return false;
        }
        restante_ = longitud;
        fase_ = Fase::CuerpoConLongitud;
    } else {
        // Without any framing, the body runs until the connection closes.
        fase_ = Fase::CuerpoHastaCierre;
    }
    return true;
}
