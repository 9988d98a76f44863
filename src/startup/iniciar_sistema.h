#pragma once
// The shared start-up: launch parameters and the main data session. It returns
// only with the session open; otherwise it ends the process (TerminarProceso).
#include <QString>

class Contexto;

// Thrown to end the process from inside the start-up; main() turns it into the
// exit status.
struct TerminarProceso {
    int codigo;
    QString motivo;
};

void IniciarSistema(Contexto& ctx, bool usarIniSiVacia, const QString& lineaComando, QString& cadenaConexion,
                    int opcionConexion);

// The process's command line as one text (the arguments after the program's path).
QString LineaComandoProceso();
