#pragma once
// The name of the account the program runs under, as the operating system knows
// it (not the environment's USERNAME or USER, which the caller reads first).
#include <QString>

// Empty when the system cannot tell.
QString nombreUsuarioSistema();
