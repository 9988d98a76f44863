#pragma once
// Keyed values of the suite's launch line: "@Key=value; @Other= value;".
#include <QString>
#include <optional>

// The value of a key as the suite extracts it: everything between the key (found
// anywhere, letter case ignored) and the next ";", without "=" and outer blanks.
// nullopt when the key is absent. A key other than "@ParametroAdicional" with no
// ";" after it raises the invalid-argument error (5); "@ParametroAdicional" then
// takes the 19 characters that follow it.
std::optional<QString> ExtraerClave(const QString& linea, const QString& clave);

struct ValoresLanzamiento {
    QString servidor, baseDatos, usuario, password;
};
