#pragma once
// "Crear Acceso Directo": a desktop entry that starts the running executable,
// without arguments, from the user's desktop folder.
#include <QString>

class Contexto;

// The user's desktop folder: the XDG desktop directory, else ~/Desktop.
QString carpetaEscritorio();

// Text of the desktop entry (UTF-8): Type=Application, the name, Exec with the
// executable's absolute path quoted as desktop entries require, the icon when
// there is one.
QString entradaEscritorio(const QString& nombre, const QString& ejecutable, const QString& icono);

// Writes <executable name without extension, trimmed>.desktop in the folder,
// replacing an earlier one, and makes it executable. Failures are reported as
// "Click": Retry repeats the step, Ignore goes on, any other answer ends.
void crearAccesoDirecto(Contexto& ctx, const QString& carpetaEscritorio, const QString& ejecutable);
// The same for the running executable and the user's desktop.
void crearAccesoDirecto(Contexto& ctx);
