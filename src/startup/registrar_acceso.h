#pragma once
// The start-up's last step: names the menu task that the signed-on user holds for
// this program and appends one row to the access log Control_Acceso. It refuses
// nothing and reports nothing itself; a failed insert is shown once by the guarded
// batch.
#include "data/nombre_ejecutable.h"

#include <QString>

class Contexto;
class cSesionDatos;

// formulario: the process name; empty (what the start-up passes) means the
// executable's name. ejecutable: the running executable's name.
void RegistrarAcceso(Contexto& ctx, const QString& formulario, const QString& ejecutable = nombreEjecutable());

// The statement that looks the user's task up for a process.
QString consultaTareaDelUsuario(const cSesionDatos& sesion, const QString& usuario, const QString& proceso);
