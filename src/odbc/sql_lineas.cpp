#include "odbc/sql_lineas.h"

std::vector<QString> dividirPorLineas(const QString& sql)
{
    std::vector<QString> lineas;
    QString actual;
    QChar cierre;  // the closing character of the quoted part being read, if any
    auto terminar = [&] {
        if (!actual.trimmed().isEmpty()) { lineas.push_back(actual); }
        actual.clear();
    };
    for (const QChar c : sql) {
        if (!cierre.isNull()) {
            // A doubled closing character reads as the character itself and
            // simply closes and reopens the quoted part.
            if (c == cierre) { cierre = QChar(); }
            actual += c;
        } else if (c == u'\r' || c == u'\n') {
            terminar();
        } else {
            if (c == u'\'') {
                cierre = u'\'';
            } else if (c == u'"') {
                cierre = u'"';
            } else if (c == u'[') {
                cierre = u']';
            }
            actual += c;
        }
    }
    terminar();
    return lineas;
}
