#pragma once
// Text handed to and read from the driver in the connection's encoding: UTF-16
// through the wide entry points, UTF-8 through the narrow ones.
#include <sql.h>

#include <QByteArray>
#include <QString>

namespace odbc {

QByteArray codificar(const QString& texto, bool unicode);
QString decodificar(const void* datos, qsizetype bytes, bool unicode);

// The bytes of an encoded text as the wide and the narrow calls take them.
inline const SQLWCHAR* ancho(const QByteArray& b) { return reinterpret_cast<const SQLWCHAR*>(b.constData()); }
inline const SQLCHAR* estrecho(const QByteArray& b) { return reinterpret_cast<const SQLCHAR*>(b.constData()); }

}  // namespace odbc
