#pragma once
// How a configuration value (the text that Cfg returns, " " for a missing key)
// becomes a session setting of each type.
#include "platform/moneda.h"

#include <QString>
#include <cstdint>

// True when the text is "SI", letter case ignored; not trimmed, so " SI" is False.
bool reglaSi(const QString& s);
// True when the text without surrounding blanks is "SI", letter case ignored.
bool reglaSiSinBlancos(const QString& s);
// True unless the text without surrounding blanks is "NO"; a missing key is True.
bool reglaDistintoDeNo(const QString& s);
// False for a blank text and for exactly "NO" (not trimmed); True otherwise.
bool reglaActivoSalvoNo(const QString& s);

// A text that must be a number as a whole (surrounding blanks allowed), rounded
// like enteroDe16Bits (platform/valor_numerico.h); raises type mismatch (13) when it is not a number.
int16_t convertirEntero16(const QString& s);
// A currency amount rounded to a 32-bit colour value, halves to even; raises
// overflow (6) outside the 32-bit signed range.
int32_t colorDeMoneda(Moneda valor);
