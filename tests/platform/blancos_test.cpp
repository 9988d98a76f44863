// Blanks as the suite trims them: only code 32 goes; a tab or a line break is
// part of the value, so a value made of them is not blank.
#include "platform/blancos.h"

#include <gtest/gtest.h>

namespace {

TEST(Blancos, SoloElBlancoSeQuitaYCuentaComoVacio)
{
    const struct {
        QString texto;
        QString sinExtremos;
        bool enBlanco;
    } casos[] = {
        {QString(), QString(), true},
        {QStringLiteral("   "), QString(), true},
        {QStringLiteral("  VENTAS  "), QStringLiteral("VENTAS"), false},
        {QStringLiteral(" dos  palabras "), QStringLiteral("dos  palabras"), false},
        {QStringLiteral("\tSERVIDOR\t"), QStringLiteral("\tSERVIDOR\t"), false},
        {QStringLiteral(" \t "), QStringLiteral("\t"), false},
        {QStringLiteral("\r\n"), QStringLiteral("\r\n"), false},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(sinBlancosExtremos(c.texto), c.sinExtremos) << c.texto.toStdString();
        EXPECT_EQ(enBlanco(c.texto), c.enBlanco) << c.texto.toStdString();
    }
}

}  // namespace
