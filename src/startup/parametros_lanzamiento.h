#pragma once
// The launch line: keyed values such as "@DbName= VENTAS; @Usuario=ANA;", the
// workstation's INI section, and the line composed from the shared INI file.
#include <QString>
#include <optional>

class Contexto;
struct GlobalesSesion;

// The marker of ClaveActual: the stored password is to be taken. Only the launch
// line's own derivation sets it (ValoresLanzamiento::marcaClaveGuardada); the same
// text typed or passed is an ordinary password.
inline const QString MarcaClaveGuardada = QStringLiteral("* *");

// The value of a key as the suite extracts it: everything between the key (found
// anywhere, letter case ignored) and the next ";", without "=" and outer blanks.
// nullopt when the key is absent. A key other than "@ParametroAdicional" with no
// ";" after it raises the invalid-argument error (5); "@ParametroAdicional" then
// takes the 19 characters that follow it.
std::optional<QString> extraerClave(const QString& linea, const QString& clave);

// The start-up's own launch values (the session globals take the rest).
struct ValoresLanzamiento {
    QString servidor, baseDatos, usuario, password;
    // ClaveActual's "* *" was derived here from "@Password" equal to the database
    // login's password. A "* *" written on the line itself is an ordinary password.
    bool marcaClaveGuardada = false;
};

// The database login's password: the setting ClaveBaseDatos, or the database's
// name when the setting is empty (how the suite sets its servers up).
QString claveLoginBaseDatos(const QString& claveBaseDatos, const QString& baseDatos);

// Extracts every launch key of the line, in the suite's order, and applies the
// rules that follow: UsuarioActual from "@UsuarioLogeado" or the launch user,
// ClaveActual "* *" (and marcaClaveGuardada) when "@Password" is the database
// login's password, CajaActual "1" when "@Caja" is absent. A key with no ";" after it leaves its target as it
// was. Touches no session.
ValoresLanzamiento leerParametrosLanzamiento(const QString& linea, GlobalesSesion& globales,
                                             const QString& claveBaseDatos);

// UCase(machine) & "|" & UCase(user), cut to 50 characters when longer.
QString seccionDeEquipo(const QString& nombrePC, const QString& usuarioEquipo);

// SeccionEquipo from the workstation, BarrasPlanas from "FlatToolbars" of its section.
void leerSeccionEquipo(Contexto& ctx);

// The launch line composed from the database section of RK204MX.INI (the user and
// password stored enciphered; UsuarioIni and ClaveIni when their keys are missing).
QString lineaComandoIni(Contexto& ctx);

// The text to parse: the caller's line when not empty, else the process's; a blank
// one is replaced by the INI's composed line when the caller asks for it.
QString elegirLineaComando(Contexto& ctx, bool usarIniSiVacia, const QString& lineaComando,
                           const QString& lineaProceso);
