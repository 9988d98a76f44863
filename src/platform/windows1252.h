#pragma once
// Single-byte text in the Windows-1252 code page (the workstation's ANSI code page
// of the suite's Spanish installations): the text files that the system writes and
// the shared INI file use it. Qt's own converters do not offer it.
#include <QByteArray>
#include <QString>

// Characters outside the code page become "?".
QByteArray aWindows1252(const QString& texto);
QString desdeWindows1252(const QByteArray& bytes);
