#pragma once
// Numbers read from texts the way the suite reads them: the number at the start of
// the text ("45", " 12.5 s", "-3e2"), 0 when the text does not start with one.
#include <QString>
#include <cstdint>

double valorNumerico(const QString& texto);

// The number rounded to a whole one, halves to even, as a 16-bit integer. Raises
// the overflow error (6) beyond -32768..32767.
int16_t enteroDe16Bits(double valor);
