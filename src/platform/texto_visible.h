#pragma once
// Texts shown to a person: what came from outside (a server's answer, a file, the
// launch line) may hold control characters that a terminal obeys (ESC sequences
// clear the screen or set its title), that cut a C string (NUL) or that put raw
// bytes in the error log. Every sink writes them escaped instead: "\x1b", "\0".
#include <QString>

// Control characters (C0, DEL, C1) as "\0" or "\xNN"; with conservarSaltos, CR, LF
// and TAB stay as they are (a message box's own line breaks).
QString controlesEscapados(const QString& texto, bool conservarSaltos = false);

// One line for standard error or the error log: each CR LF, CR or LF becomes one
// blank, every other control character is escaped, and addresses lose their
// user name and password (platform/credenciales_ocultas.h).
QString enUnaLinea(const QString& texto);

// Writes the text on standard error as one line (enUnaLinea) and flushes it.
void escribirEnSalidaError(const QString& texto);
