/*
 * Turns values into ODBC parameter bindings and into plain text. Each parametro function fills a
 * ValorParametro with the C type, SQL type, size, bytes and length indicator.
 * parametroDesdeVariant picks the function from the QVariant's type, and textoInvariante gives the
 * same choices as locale-free text. Dates become text in a format that depends on the platform,
 * while Moneda is sent to SQL Server as DECIMAL(19,4) text and to SQLite as plain text.
 */
#include "odbc/odbc_parametros.h"

#include "odbc/odbc_texto.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace odbc {

namespace {

// The text of a date-time as the server reads it without regard to its language.
QString textoFechaParaServidor(const QDateTime& fh, PlataformaDatos plataforma)
{
    return plataforma == PlataformaDatos::Sqlite ? fh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                 : fh.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

bool esEntero(const QMetaType& t)
{
    switch (t.id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            return true;
        default:
            return false;
    }
}

bool esReal(const QMetaType& t) { return t.id() == QMetaType::Double || t.id() == QMetaType::Float; }

// A number bound by its bytes, as the C type `tipoC` holds it; `digitos` is its precision.
template <typename T>
ValorParametro parametroBinario(T valor, SQLSMALLINT tipoC, SQLSMALLINT tipoSql, SQLULEN digitos)
{
    ValorParametro p;
    p.tipoC = tipoC;
    p.tipoSql = tipoSql;
    p.tamanio = digitos;
    // The value's own bytes are copied, so the indicator is 8 for a qint64 or a double. Nineteen
    // is the digit count of the largest qint64.
    p.datos = QByteArray(reinterpret_cast<const char*>(&valor), sizeof valor);
    p.indicador = sizeof valor;
    return p;
}

}  // namespace

ValorParametro parametroNulo() { return ValorParametro{}; }

ValorParametro parametroTexto(const QString& texto, bool unicode)
{
    ValorParametro p;
    p.datos = codificar(texto, unicode);
    // An empty text still declares size 1, with indicator 0.
    p.indicador = p.datos.size();
    if (unicode) {
        p.tipoC = SQL_C_WCHAR;
        // Wide text is sized in UTF-16 units and narrow text in encoded bytes. For example, 5000
        // characters bind as SQL_WLONGVARCHAR, and 5000 narrow bytes bind as SQL_VARCHAR.
        p.tamanio = static_cast<SQLULEN>(qMax<qsizetype>(1, texto.size()));
        p.tipoSql = p.tamanio > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
    } else {
        p.tipoC = SQL_C_CHAR;
        p.tamanio = static_cast<SQLULEN>(qMax<qsizetype>(1, p.datos.size()));
        p.tipoSql = p.tamanio > 8000 ? SQL_LONGVARCHAR : SQL_VARCHAR;
    }
    return p;
}

ValorParametro parametroEntero(qint64 valor) { return parametroBinario(valor, SQL_C_SBIGINT, SQL_BIGINT, 19); }

ValorParametro parametroReal(double valor) { return parametroBinario(valor, SQL_C_DOUBLE, SQL_DOUBLE, 15); }

ValorParametro parametroEstadoDevuelto()
{
    ValorParametro p = parametroBinario(SQLINTEGER{0}, SQL_C_SLONG, SQL_INTEGER, 10);
    p.salida = true;
    return p;
}

ValorParametro parametroMoneda(Moneda valor, bool unicode, PlataformaDatos plataforma)
{
    if (plataforma == PlataformaDatos::Sqlite) { return parametroTexto(valor.aTexto(), unicode); }
    ValorParametro p;
    p.tipoC = SQL_C_CHAR;  // digits, '-' and '.': the same bytes in every encoding
    p.tipoSql = SQL_DECIMAL;
    p.tamanio = 19;
    p.decimales = 4;
    // Latin-1 is lossless here only because aTexto yields digits, '-' and '.'.
    p.datos = valor.aTexto().toLatin1();
    p.indicador = p.datos.size();
    return p;
}

ValorParametro parametroDesdeVariant(const QVariant& valor, bool unicode, PlataformaDatos plataforma)
{
    if (!valor.isValid() || valor.isNull()) { return parametroNulo(); }
    const QMetaType t = valor.metaType();
    // Bool is sent as the integer 1 or 0.
    if (t.id() == QMetaType::Bool) { return parametroEntero(valor.toBool() ? 1 : 0); }
    if (esEntero(t)) { return parametroEntero(valor.toLongLong()); }
    if (esReal(t)) { return parametroReal(valor.toDouble()); }
    if (t.id() == QMetaType::QDateTime) {
        return parametroTexto(textoFechaParaServidor(valor.toDateTime(), plataforma), unicode);
    }
    if (t.id() == QMetaType::QDate) { return parametroTexto(valor.toDate().toString(Qt::ISODate), unicode); }
    if (t == QMetaType::fromType<FechaHora>()) {
        return parametroTexto(textoFechaParaServidor(valor.value<FechaHora>().aQDateTime(), plataforma), unicode);
    }
    if (t == QMetaType::fromType<Moneda>()) { return parametroMoneda(valor.value<Moneda>(), unicode, plataforma); }
    // A Campo inside a QVariant may be null even though the QVariant is not, so its own nulo flag
    // decides.
    if (t == QMetaType::fromType<Campo>()) {
        const Campo c = valor.value<Campo>();
        return c.nulo ? parametroNulo() : parametroTexto(c.texto, unicode);
    }
    // Any other type is bound as its QVariant text.
    return parametroTexto(valor.toString(), unicode);
}

QString textoInvariante(const QVariant& valor, PlataformaDatos /*plataforma*/, bool& nulo)
{
    nulo = !valor.isValid() || valor.isNull();
    if (nulo) { return QString(); }
    const QMetaType t = valor.metaType();
    if (t.id() == QMetaType::Bool) { return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0"); }
    if (esEntero(t)) { return QString::number(valor.toLongLong()); }
    // This gives the shortest text that reads back to the same double, for example "0.1", always
    // with a dot.
    if (esReal(t)) { return QString::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest); }
    if (t.id() == QMetaType::QDateTime) { return valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
    if (t.id() == QMetaType::QDate) { return valor.toDate().toString(Qt::ISODate); }
    if (t == QMetaType::fromType<FechaHora>()) {
        return valor.value<FechaHora>().aQDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (t == QMetaType::fromType<Moneda>()) { return valor.value<Moneda>().aTexto(); }
    if (t == QMetaType::fromType<Campo>()) {
        const Campo c = valor.value<Campo>();
        // nulo is reset here because a non-null QVariant can carry a null Campo.
        nulo = c.nulo;
        return c.aTexto();
    }
    return valor.toString();
}

}  // namespace odbc
