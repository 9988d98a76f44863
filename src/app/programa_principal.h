#pragma once
// The two programs' main(): CotizacionAuto hands in its windows, cotizacion-auto
// has none.
class InterfazUsuario;

// Runs the program: an administrator's option, or the start-up and then the
// window or the unattended recording. `conVentanas` is used only when a display
// answers; null, nothing is ever shown. The exit status.
int ejecutarPrograma(int argc, char** argv, InterfazUsuario* conVentanas);
