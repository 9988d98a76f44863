#pragma once
// Blanks as the suite trims them: only the blank (code 32), not tabs or line
// breaks, which stay part of a value.
#include <QString>

// The text without the blanks at its ends.
QString sinBlancosExtremos(const QString& texto);

// True when nothing but blanks is left: empty after removing them.
bool enBlanco(const QString& texto);
