#pragma once
// What the program tells about its settings, written from the table of settings
// (app/tabla_ajustes.h) so that --help and the README cannot drift from it.
#include <QString>

// The settings' part of --help: a heading, then each setting with its default
// and its line of help, lines no wider than 100 columns; ends with a newline.
QString textoAyudaAjustes();

// The README's table of settings in Markdown (key, variable, meaning, default),
// one line per row; ends with a newline.
QString tablaAjustesMarkdown();

// One line for standard error when ClaveCifrado is empty: the built-in key text
// is in every copy of the program, so it protects no stored password.
QString avisoClaveCifradoIncorporada();
