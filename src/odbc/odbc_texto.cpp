/*
 * Converts a QString to and from the bytes the driver takes and returns: UTF-16 code units for the
 * wide calls, UTF-8 for the narrow ones, with lengths counted in bytes.
 */
#include "odbc/odbc_texto.h"

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager must use UTF-16 wide characters");

namespace odbc {

QByteArray codificar(const QString& texto, bool unicode)
{
    // Lengths are always passed explicitly: no terminator is needed.
    return unicode ? QByteArray(reinterpret_cast<const char*>(texto.utf16()), texto.size() * 2) : texto.toUtf8();
}

QString decodificar(const void* datos, qsizetype bytes, bool unicode)
{
    // The byte count is halved to UTF-16 units, so an odd last byte is dropped.
    if (unicode) { return QString::fromUtf16(static_cast<const char16_t*>(datos), bytes / 2); }
    return QString::fromUtf8(static_cast<const char*>(datos), bytes);
}

}  // namespace odbc
