#include "platform/windows1252.h"

#include <QList>

namespace {
// Code points of the bytes 0x80..0x9F; the five bytes that the code page leaves
// unassigned map to the control character of the same value, as Windows does.
constexpr char16_t Tabla80a9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char byteDe(char32_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) { return static_cast<char>(c); }
    for (int i = 0; i < 32; ++i) {
        if (Tabla80a9F[i] == c) { return static_cast<char>(0x80 + i); }
    }
    return '?';
}
}  // namespace

QByteArray aWindows1252(const QString& texto)
{
    QByteArray salida;
    salida.reserve(texto.size());
    // Iterating by code point so that a character outside the basic plane gives one "?".
    for (const char32_t c : texto.toUcs4()) { salida.append(byteDe(c)); }
    return salida;
}

QString desdeWindows1252(const QByteArray& bytes)
{
    QString salida;
    salida.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        salida.append(u >= 0x80 && u <= 0x9F ? QChar(Tabla80a9F[u - 0x80]) : QChar(u));
    }
    return salida;
}
