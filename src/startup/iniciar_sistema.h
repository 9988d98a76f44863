#pragma once
// The shared start-up. It returns only with the session open; otherwise it ends
// the process by throwing TerminarProceso (startup/politica_inicio.h), which the
// program's run alone catches.
#include "data/auditoria.h"
#include "startup/politica_inicio.h"

#include <QString>

class Contexto;

// usarIniSiVacia: a blank launch line is replaced by the one composed from the
// shared INI file. lineaComando: parsed instead of the process's command line when
// not empty. cadenaConexion (in/out): handed to Conectar; filled with the Oracle
// text when empty and the server names an Oracle source.
// The access dialog that the user check shows is the context's (dialogoAccesoDe).
// fechaServidor: the database server's clock, which dates the audit rows of failed
// attempts; none given: the workstation's. registrarAcceso false: no access-log
// row, for a run that must write nothing (a dry run).
void IniciarSistema(Contexto& ctx, bool usarIniSiVacia, const QString& lineaComando, QString& cadenaConexion,
                    int opcionConexion, const RelojServidor& fechaServidor = nullptr, bool registrarAcceso = true);

// The process's command line as one text (the arguments after the program's path).
QString lineaComandoProceso();
