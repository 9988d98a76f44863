#pragma once
// Keeping the launch line's password out of places other than the program's own
// memory: a core file written when the process crashes, and the copy of the
// environment that the system keeps readable (/proc/PID/environ on Linux).
#include <QString>

// Turns core files off for this process and every process it starts (the soft
// and hard limits set to 0). False when the system refused.
bool desactivarVolcadosDeMemoria();

// The value of the environment variable `nombre` (empty when unset); its bytes in
// the process's environment are overwritten and the variable removed, so that
// neither the system's copy of the environment nor a program started later shows it.
QString tomarVariableSecreta(const char* nombre);
