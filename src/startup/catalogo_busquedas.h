#pragma once
// The search catalogue "consultas.kvx" that the suite's search component reads:
// 11 fixed records of 1202 bytes (title 100, source 100, columns 500, extra 500,
// CR LF), Windows-1252, padded with blanks.
#include <QByteArray>
#include <QString>

constexpr int LargoRegistroCatalogo = 1202;

// The built-in definitions as the file holds them.
QByteArray contenidoCatalogoBusquedas();

// Writes the catalogue at `archivo` when no file is there. It is written to a
// temporary file in the same folder and renamed into place, so that a run killed
// half-way never leaves a short catalogue behind, and a file that appeared
// meanwhile is left alone. Raises when the folder cannot be written.
void CrearCatalogoBusquedas(const QString& archivo);

// Anything at the path, a symbolic link included even when it points nowhere: the
// catalogue is written only where nothing is, never through a planted link.
bool hayArchivoEn(const QString& ruta);
