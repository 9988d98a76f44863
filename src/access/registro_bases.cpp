/*
 * Reads and appends the connection registry. ExisteArchivo and leerRegistroBases open the file
 * through abrirArchivoRegular, and leerRegistroBases returns its raw bytes. GrabarConexion builds
 * one line of five fields with the password enciphered, encodes it as Windows-1252 and appends it,
 * first making sure the file's last line is closed. LectorRegistro decodes the whole content once
 * and walks it with pos_: leer takes five fields through leerCampo, which also consumes each
 * field's separator, and refuses a record over the length cap.
 */
#include "access/registro_bases.h"

#include "data/contexto.h"
#include "platform/archivo_regular.h"
#include "platform/error_ejecucion.h"
#include "platform/windows1252.h"

#include <QFile>
#include <QStringList>

namespace {

const QString OrigenRegistro = QStringLiteral("BASES.TXT");

bool esFinDeLinea(QChar c) { return c == u'\r' || c == u'\n'; }

// A field that the readers would split or cut goes between double quotes; they
// have no way to read a quote inside a quoted field, so such a field is refused.
QString campoParaEscribir(const QString& valor)
{
    // Trimmed first, so blanks at the ends never reach the file. A field is quoted when it holds a
    // comma or a line break, or starts with a quote, which the reader would take as the opening of
    // a quoted field. For example, a,b is written as "a,b", while x"y is written as it stands,
    // because only a leading quote is special to the reader.
    const QString v = valor.trimmed();
    const bool partiria = v.contains(u',') || v.contains(u'\r') || v.contains(u'\n');
    if (!partiria && !v.startsWith(u'"')) { return v; }
    // The reader closes a quoted field at its first inner quote, so a field that must be quoted
    // cannot also hold one.
    if (v.contains(u'"')) {
        throw ErrorEjecucion(err::ArgumentoInvalido,
                             QStringLiteral("El dato no se puede guardar en el registro de conexiones: ") + v,
                             OrigenRegistro);
    }
    return u'"' + v + u'"';
}

}  // namespace

bool ExisteArchivo(const QString& ruta)
{
    QString limpia = ruta;
    // The path is checked with its quotes removed, so a quoted path finds the same file.
    limpia.remove(u'"');
    QFile archivo;
    return abrirArchivoRegular(archivo, limpia, QIODevice::ReadOnly);
}

QByteArray leerRegistroBases(const QString& ruta)
{
    QFile archivo;
    QString causa;
    if (!abrirArchivoRegular(archivo, ruta, QIODevice::ReadOnly, &causa)) {
        throw ErrorEjecucion(err::AccesoArchivo, QStringLiteral("No se pudo abrir el registro de conexiones: ") + causa,
                             OrigenRegistro);
    }
    QByteArray contenido = archivo.readAll();
    if (archivo.error() != QFileDevice::NoError) {
        throw ErrorEjecucion(err::ErrorEntradaSalida,
                             QStringLiteral("No se pudo leer el registro de conexiones: ") + archivo.errorString(),
                             OrigenRegistro);
    }
    return contenido;
}

QString rutaRegistroBases(Contexto& ctx)
{
    return ctx.utilidades().AgregarBarra(ctx.carpetaAplicacion()) + QStringLiteral("BASES.TXT");
}

void GrabarConexion(Contexto& ctx, const QString& clave, const QString& baseDatos, const QString& usuario,
                    const QString& password, const QString& servidor)
{
    const QString ruta = rutaRegistroBases(ctx);
    // The order must match the campo indices that the reader uses: key, database, user, password,
    // server.
    const QStringList campos{campoParaEscribir(clave), campoParaEscribir(baseDatos), campoParaEscribir(usuario),
                             campoParaEscribir(ctx.utilidades().Encriptar(password)), campoParaEscribir(servidor)};
    QByteArray linea = aWindows1252(campos.join(u',')) + "\r\n";

    // It holds the database login's password, enciphered: created readable by its
    // owner only; never written through a link planted at its path.
    QFile archivo;
    QString causa;
    if (!abrirArchivoRegular(archivo, ruta, QIODevice::ReadWrite, &causa)) {
        throw ErrorEjecucion(err::AccesoArchivo, QStringLiteral("No se pudo abrir el registro de conexiones: ") + causa,
                             OrigenRegistro);
    }
    // A last line without its line end would join the new record.
    if (archivo.size() > 0) {
        char ultimo = 0;
        // Only the last byte is read; a file ending in a lone CR also gets a CR LF before the new
        // record.
        if (!archivo.seek(archivo.size() - 1) || !archivo.getChar(&ultimo)) {
            throw ErrorEjecucion(err::ErrorEntradaSalida,
                                 QStringLiteral("No se pudo leer el registro de conexiones: ") + archivo.errorString(),
                                 OrigenRegistro);
        }
        if (ultimo != '\n') { linea.prepend("\r\n"); }
    }
    // A short write counts as a failure, as does a failed flush.
    if (!archivo.seek(archivo.size()) || archivo.write(linea) != linea.size() || !archivo.flush()) {
        throw ErrorEjecucion(err::ErrorEntradaSalida,
                             QStringLiteral("No se pudo escribir el registro de conexiones: ") + archivo.errorString(),
                             OrigenRegistro);
    }
}

LectorRegistro::LectorRegistro(const QByteArray& contenido) : texto_(desdeWindows1252(contenido))
{
    // For example, "a,b,c,d,e\r\n\r\n  " gets its end just after the e, so fin() is true after one
    // record and no empty record is read.
    finContenido_ = texto_.size();
    while (finContenido_ > 0) {
        const QChar c = texto_[finContenido_ - 1];
        if (c != u' ' && c != u'\t' && !esFinDeLinea(c)) { break; }
        --finContenido_;
    }
}

bool LectorRegistro::fin() const { return pos_ >= finContenido_; }

void LectorRegistro::leer(CamposRegistro& campos)
{
    const qsizetype inicio = pos_;
    for (QString& c : campos) { c = leerCampo(); }
    // The length counts every character consumed, separators and skipped blanks included.
    if (pos_ - inicio > LargoMaximoRegistro) {
        // Refused whole, and passed over, so that the next record can be read.
        for (QString& c : campos) { c.clear(); }
        // When the fifth field already ended at a line end, the character before pos_ is that line
        // end and nothing more is skipped.
        if (pos_ > 0 && !esFinDeLinea(texto_[pos_ - 1])) {
            while (pos_ < texto_.size() && !esFinDeLinea(texto_[pos_])) { ++pos_; }
        }
        throw ErrorEjecucion(
            err::LargoRegistroIncorrecto,
            QStringLiteral("Registro demasiado largo en el registro de conexiones (más de %1 caracteres)")
                .arg(LargoMaximoRegistro),
            OrigenRegistro);
    }
}

QString LectorRegistro::leerCampo()
{
    const qsizetype n = texto_.size();
    // Only leading blanks are skipped; trailing ones stay in an unquoted field, so abc followed by
    // two blanks and a comma gives abc with its two blanks.
    while (pos_ < n && (texto_[pos_] == u' ' || texto_[pos_] == u'\t')) { ++pos_; }
    if (pos_ >= n) { throw errorDe(err::EntradaPasadoFin, OrigenRegistro); }
    QString valor;
    if (texto_[pos_] == u'"') {
        // With no closing quote, the field runs to the end of the text.
        const qsizetype cierre = texto_.indexOf(u'"', pos_ + 1);
        const qsizetype finValor = cierre < 0 ? n : cierre;
        valor = texto_.mid(pos_ + 1, finValor - pos_ - 1);
        // For example, "abc"x, gives abc; the x is dropped.
        pos_ = cierre < 0 ? n : cierre + 1;
        // Whatever follows the closing quote up to the separator is not part of the field.
        while (pos_ < n && texto_[pos_] != u',' && !esFinDeLinea(texto_[pos_])) { ++pos_; }
    } else {
        const qsizetype inicio = pos_;
        while (pos_ < n && texto_[pos_] != u',' && !esFinDeLinea(texto_[pos_])) { ++pos_; }
        valor = texto_.mid(inicio, pos_ - inicio);
    }
    // The separator: a comma, or one line end (CR LF, CR or LF).
    if (pos_ < n) {
        if (texto_[pos_] == u',') {
            ++pos_;
        } else if (texto_[pos_] == u'\r') {
            ++pos_;
            if (pos_ < n && texto_[pos_] == u'\n') { ++pos_; }
        } else if (texto_[pos_] == u'\n') {
            ++pos_;
        }
    }
    return valor;
}
