#pragma once
// The user check of the start-up: the stored password for "* *", ValidarUsuario
// against TA_USUARIOS, and up to three attempts through the access dialog, with
// the reconnection that an attempt on another server or database brings.
#include "startup/dialogo_acceso.h"
#include "startup/parametros_lanzamiento.h"

#include <QString>
#include <functional>
#include <optional>

class Contexto;

// Who may pass as the user named after the database (the database's own login).
struct LoginBaseDatos {
    QString clave;                    // the database login's password
    bool marcaDeLanzamiento = false;  // the launch line proved it knows that password
    bool claveExacta = false;         // set by the installation (ClaveBaseDatos): letter case counts
};

// What the login check needs from the rest of the start-up.
struct ServiciosVerificacion {
    DialogoAcceso& dialogo;
    // Opens the session again on another server and database (the connection's
    // steps from the session properties to the settings load); ends the process
    // when the session cannot be opened.
    std::function<void(const QString& servidor, const QString& baseDatos)> reconectar;
    // Writes the audit row of a failed attempt.
    std::function<void()> registrarIntentoFallido;
    // The database login's password for the session's current database.
    std::function<QString()> claveBaseDatos;
    // The password comes from ClaveBaseDatos, not from the database's name.
    bool claveBaseDatosFijada = false;
};

// The system condition of the user lookup for an executable name.
QString condicionSistema(const QString& nombreEjecutable);

// The stored password of the user, deciphered, for the launch line's marker;
// nullopt when the user has no row or its text does not decipher.
std::optional<QString> claveGuardada(Contexto& ctx, const QString& usuario);

// True when the name and password are a user of this program. Writes
// UsuarioActual when it accepts the user or finds its row. A stored password
// that does not decipher matches nothing.
bool ValidarUsuario(Contexto& ctx, const QString& nombre, const QString& clave, const LoginBaseDatos& login,
                    const QString& nombreEjecutable);

// The login check. Returns when the user passed; otherwise ends the process
// (TerminarProceso with the user-check status). marcaDeLanzamiento: the launch
// line derived "* *"; the stored password is then taken for the first check only
// and never reaches ClaveActual nor the dialog's password box.
void verificarUsuario(Contexto& ctx, ServiciosVerificacion& servicios, bool marcaDeLanzamiento,
                      const QString& nombreEjecutable);
