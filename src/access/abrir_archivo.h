#pragma once
// Opens a file or a web address with the workstation's default handler.
#include <QString>

class Contexto;

// A text with a blank and no double quote is quoted first; ventana = true asks
// for a minimized window. Nothing is read back: a failure goes unnoticed.
void AbrirArchivo(Contexto& ctx, const QString& texto, bool ventana);
