// cSesionDatos::FormatoSQL: values written as SQL literals for the platform the
// session is on.
#include "data/cSesionDatos.h"

#include "data/cadenas_conexion.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace {

// Raises a type mismatch that quotes the rejected text, with the session's origin name.
[[noreturn]] void lanzarTipos(const QString& texto)
{
    throw ErrorEjecucion(err::TiposNoCoinciden,
                         QStringLiteral("No coinciden los tipos: \"") + texto + QStringLiteral("\" no es un identificador numérico."),
                         OrigenSesionDatos);
}

// Example: O'Brien becomes 'O''Brien'; texto is taken by value, so replace works on a copy.
QString citado(QString texto) { return u'\'' + texto.replace(u'\'', QStringLiteral("''")) + u'\''; }

}  // namespace

QString cSesionDatos::FormatoSQL(const QVariant& valor, const QString& marca) const
{
    const PlataformaDatos plataforma = plataformaActual();
    const QMetaType tipo = valor.metaType();
    const bool esCampo = tipo == QMetaType::fromType<Campo>();

    // With "@" a null is never written: a null, a boolean, a fractional or too large double, or
    // text that is not 1 to 19 digits with an optional sign raises instead.
    if (marca == QStringLiteral("@")) {
        // A row identifier goes into the statement as digits only.
        QString texto;
        if (!valor.isValid() || valor.isNull()) { lanzarTipos(QString()); }
        if (esCampo) {
            const Campo c = valor.value<Campo>();
            if (c.nulo) { lanzarTipos(QStringLiteral("Null")); }
            texto = c.texto;
        } else if (tipo.id() == QMetaType::Double || tipo.id() == QMetaType::Float) {
            const double d = valor.toDouble();
            // The 9e15 limit keeps to integers a double holds exactly (2^53 is about 9.007e15), so
            // the cast loses no digit. Example: 42.0 gives "42"; 42.5 raises.
            if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9e15) { lanzarTipos(valor.toString()); }
            texto = QString::number(static_cast<qint64>(d));
        } else if (tipo.id() == QMetaType::Bool) {
            lanzarTipos(valor.toString());
        } else {
            texto = valor.toString();
        }
        // Nineteen digits can still pass qint64, as 9999999999999999999 does, so toLongLong's ok
        // flag is checked too. Example: " +007 " gives "7".
        static const QRegularExpression digitos(QStringLiteral(R"(^\s*[-+]?\d{1,19}\s*$)"));
        bool ok = false;
        const qint64 n = texto.trimmed().toLongLong(&ok);
        if (!digitos.match(texto).hasMatch() || !ok) { lanzarTipos(texto); }
        return QString::number(n);
    }

    if (!valor.isValid() || valor.isNull()) { return QStringLiteral("Null"); }

    // Seconds are the finest part written, so milliseconds are dropped; ODBC uses the {ts '...'}
    // escape.
    auto literalFecha = [plataforma](const QDateTime& fh) {
        switch (plataforma) {
        case PlataformaDatos::SqlServer: return u'\'' + fh.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'\'';
        case PlataformaDatos::Sqlite: return u'\'' + fh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
        case PlataformaDatos::Oracle:
            return QStringLiteral("TIMESTAMP '") + fh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
        case PlataformaDatos::Odbc:
            return QStringLiteral("{ts '") + fh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("'}");
        }
        // Reached only for a platform value outside the four cases, which gives an empty text.
        return QString();
    };

    if (esCampo) {
        const Campo c = valor.value<Campo>();
        if (c.nulo) { return QStringLiteral("Null"); }
        if (c.esFechaHora()) { return literalFecha(c.aFechaHora().aQDateTime()); }
        // A numeric field's text goes in unquoted, exactly as read.
        if (c.esNumerico()) { return c.texto; }
        return citado(c.texto);
    }
    switch (tipo.id()) {
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return valor.toString();
    case QMetaType::Double: case QMetaType::Float:
        // The shortest text that reads back as the same double: 0.1 gives "0.1" and 1e20 gives
        // "1e+20".
        return QString::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDateTime:
        return literalFecha(valor.toDateTime());
    case QMetaType::QDate:
        // A date alone is written as midnight of that day.
        return literalFecha(QDateTime(valor.toDate(), QTime(0, 0)));
    default:
        break;
    }
    if (tipo == QMetaType::fromType<FechaHora>()) { return literalFecha(valor.value<FechaHora>().aQDateTime()); }
    if (tipo == QMetaType::fromType<Moneda>()) { return valor.value<Moneda>().aTexto(); }
    // Any other type is written as a quoted text.
    return citado(valor.toString());
}
