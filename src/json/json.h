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

// The error text left by the last JsonLeer on this thread; empty when it read
// without a problem.
QString JsonErrores();
