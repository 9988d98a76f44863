#pragma once
// The lenient JSON reader used for the exchange-rate service's answers.
//
// It accepts single-quoted texts, unquoted keys, comments, parentheses taken as
// blanks and missing commas, and it never raises an error to its caller:
// problems are written to an error text (one message per line, each ending in
// CR LF) and the tree built so far is returned.
#include "json/valor_json.h"

#include <QString>

// Reads a text holding a JSON object or array. The result is a dictionary or a
// list, or the empty value when the first non-blank character is neither "{"
// nor "[" (the error text is then "Invalid JSON").
ValorJson JsonLeer(const QString& texto);

// Reads as JsonLeer, for a text that must be JSON as it stands, such as an
// answer of a web service. When the lenient reading leaves no message, the error
// text names the first place where the text is not: a comment or another
// character outside JSON, a text or key not in double quotes or not closed, a
// key without ":", a "u" escape without four hexadecimal digits, a missing or
// extra ",", a number with "+" or a leading zero ("012"), or anything but blanks
// after the value. The tree is the same as JsonLeer's in every case.
ValorJson JsonLeerEstricto(const QString& texto);

// The error text left by the last JsonLeer or JsonLeerEstricto on this thread;
// empty when it read without a problem.
QString JsonErrores();
