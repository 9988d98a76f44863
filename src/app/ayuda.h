#pragma once
// The program's --help and its usage lines, made from the commands' own.
#include <QString>

// How to call the program: each command's usage lines.
QString textoUso();
// --help: the usage, the launch keys, the settings, the files and the exit statuses.
QString textoAyuda();
