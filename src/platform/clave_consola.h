#pragma once
// A password read from the standard input, for the administrator's options.
#include <QString>
#include <cstdio>
#include <optional>

// One line of `entrada` without its line end (CR LF or LF). On a terminal it asks
// "Clave: " on standard error and the typed text is not echoed, so the password
// never shows on the screen. nullopt when the input ends before any character.
std::optional<QString> leerClaveDeConsola(std::FILE* entrada);
