// Control characters of outside texts are shown, never obeyed, in every sink.
#include "platform/texto_visible.h"

#include <gtest/gtest.h>

namespace {

// Each input goes through two sinks. enUnaLinea turns CRLF, a lone CR and a lone LF into one space
// each and escapes tab. controlesEscapados with true keeps CR, LF and tab as they are. Both write
// ESC, BEL, NUL, DEL and the C1 byte 0x9b as visible escapes, and ordinary accented text passes
// unchanged.
TEST(TextoVisible, LosControlesSeEscribenEscapados)
{
    const struct {
        QString entrada;
        const char* unaLinea;
        const char* enCaja;
    } casos[] = {
        {QStringLiteral("sin nada raro: dólar 1060,50"), "sin nada raro: dólar 1060,50",
         "sin nada raro: dólar 1060,50"},
        {QStringLiteral("a\x1b[2J\x1b]0;titulo\x07z"), "a\\x1b[2J\\x1b]0;titulo\\x07z",
         "a\\x1b[2J\\x1b]0;titulo\\x07z"},
        {QString(QStringLiteral("antes")) + QChar(0) + QStringLiteral("despues"), "antes\\0despues", "antes\\0despues"},
        {QStringLiteral("uno\r\ndos\rtres\ncuatro"), "uno dos tres cuatro", "uno\r\ndos\rtres\ncuatro"},
        {QStringLiteral("tab\tDEL\x7f C1") + QChar(0x9b) + u'x', "tab\\x09DEL\\x7f C1\\x9bx", "tab\tDEL\\x7f C1\\x9bx"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(enUnaLinea(c.entrada), QString::fromUtf8(c.unaLinea)) << qPrintable(c.entrada);
        EXPECT_EQ(controlesEscapados(c.entrada, true), QString::fromUtf8(c.enCaja)) << qPrintable(c.entrada);
    }
}

}  // namespace
