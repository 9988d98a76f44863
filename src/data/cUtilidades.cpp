// cUtilidades: text, number and path helpers and the password cipher.
#include "data/cUtilidades.h"

#include "platform/error_ejecucion.h"

#include <QDateTime>
#include <QRegularExpression>

namespace {
const QString Origen = QStringLiteral("cUtilidades");

QString claveEfectiva(const QString& clave)
{
    return clave.isEmpty() ? QString::fromLatin1(cUtilidades::ClaveCifradoPredeterminada) : clave;
}

[[noreturn]] void noEsNumero(const QString& texto)
{
    throw errorDe(err::TiposNoCoinciden, Origen, QStringLiteral("\"%1\" no es un número").arg(texto));
}

// Turns a text written with a decimal comma into the invariant form.
//   "1060,5"   -> "1060.5"   (a comma and no point: the comma is the decimal mark)
//   "1.060,50" -> "1060.50"  (both: the last one is the decimal mark and the other
//   "1,060.50" -> "1060.50"   one must group the integer digits by threes)
// Anything else is returned unchanged for the invariant reader to judge.
QString aFormaInvariante(const QString& texto)
{
    const bool coma = texto.contains(u',');
    const bool punto = texto.contains(u'.');
    if (coma && !punto) {
        if (texto.count(u',') != 1) { return texto; }
        return QString(texto).replace(u',', u'.');
    }
    if (coma && punto) {
        const QChar decimal = texto.lastIndexOf(u',') > texto.lastIndexOf(u'.') ? u',' : u'.';
        const QChar miles = decimal == u',' ? u'.' : u',';
        const QString patron =
            QStringLiteral("^[+-]?\\d{1,3}(%1\\d{3})+%2\\d*$")
                .arg(QRegularExpression::escape(QString(miles)), QRegularExpression::escape(QString(decimal)));
        if (!QRegularExpression(patron).match(texto).hasMatch()) { return texto; }
        QString limpio = texto;
        limpio.remove(miles);
        return limpio.replace(decimal, u'.');
    }
    return texto;
}
}  // namespace

cUtilidades::cUtilidades(QString claveCifrado, std::function<void()> alUsarClaveIncorporada)
    : clave_(claveEfectiva(claveCifrado)),
      claveIncorporada_(claveCifrado.isEmpty()),
      alUsarClaveIncorporada_(std::move(alUsarClaveIncorporada))
{
}

const Cifrado& cUtilidades::cifrado() const
{
    if (!cifrado_) {
        cifrado_.emplace(clave_);
        if (claveIncorporada_ && alUsarClaveIncorporada_) { alUsarClaveIncorporada_(); }
    }
    return *cifrado_;
}

// The empty text that comes back for a null is a real empty text (isNull() false),
// so that nothing downstream can mistake it for a database null.
QString cUtilidades::ValorCampo(const Campo& campo) const { return campo.nulo ? QStringLiteral("") : campo.texto; }

QString cUtilidades::ValorCampo(const QVariant& valor) const
{
    if (!valor.isValid() || valor.isNull()) { return QStringLiteral(""); }
    // Dates in the same invariant form as the fields of a recordset.
    if (valor.typeId() == QMetaType::QDateTime) {
        return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (valor.typeId() == QMetaType::QDate) { return valor.toDate().toString(QStringLiteral("yyyy-MM-dd")); }
    // QVariant writes numbers with '.' and no grouping, whatever the locale.
    const QString texto = valor.toString();
    return texto.isNull() ? QStringLiteral("") : texto;
}

Moneda cUtilidades::ValorMoneda(const QString& texto) const
{
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty()) { return Moneda(); }
    const auto valor = Moneda::desdeTextoInvariante(aFormaInvariante(limpio));  // raises 6 on overflow
    if (!valor) { noEsNumero(limpio); }
    return *valor;
}

QString cUtilidades::CortarTexto(const QString& texto, int largoMaximo) const
{
    if (largoMaximo < 0) {
        throw ErrorEjecucion(err::ArgumentoInvalido, QStringLiteral("Largo máximo negativo"), Origen);
    }
    return texto.left(largoMaximo);
}

QString cUtilidades::QuitarCaracter(const QString& texto, const QString& caracter) const
{
    if (caracter.isEmpty()) { return texto; }
    return QString(texto).remove(caracter);
}

// Codes are compared right-justified: "1" -> "   1". A text longer than the width
// keeps its first characters, so that nothing is ever wider than the column.
QString cUtilidades::CompletarLargo(const QString& texto, int ancho) const
{
    if (ancho < 0) { throw ErrorEjecucion(err::ArgumentoInvalido, QStringLiteral("Ancho negativo"), Origen); }
    if (texto.size() >= ancho) { return texto.left(ancho); }
    return texto.rightJustified(ancho, u' ');
}

QString cUtilidades::Encriptar(const QString& texto) const { return cifrado().cifrar(texto); }

// An empty (or blank) text is the empty password: it comes back empty. Any other
// text must have been made by Encriptar with the same key.
QString cUtilidades::Desencriptar(const QString& texto) const
{
    const QString limpio = texto.trimmed();
    if (limpio.isEmpty()) { return QString(); }
    const auto plano = cifrado().descifrar(limpio);
    if (!plano) {
        throw ErrorEjecucion(err::ArgumentoInvalido,
                             QStringLiteral("El texto no es una clave cifrada por esta instalación "
                                            "(dato alterado o clave de cifrado distinta)"),
                             Origen);
    }
    return *plano;
}

// The suite's folders end in "\"; the program's own folders on Linux end in "/".
// A path ending in either separator comes back unchanged. Otherwise "/" is
// appended, or "\" to a path written with backslashes only.
QString cUtilidades::AgregarBarra(const QString& carpeta) const
{
    if (carpeta.endsWith(u'\\') || carpeta.endsWith(u'/')) { return carpeta; }
    // This platform separates folders with "/": a "\" after a plain name would
    // become part of a file's name.
    const bool estiloWindows = carpeta.contains(u'\\') && !carpeta.contains(u'/');
    return carpeta + (estiloWindows ? u'\\' : u'/');
}
