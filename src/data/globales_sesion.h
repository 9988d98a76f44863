#pragma once
// The suite's session globals: who is working, the launch line's extras, the
// workstation's section and the session's look and time-out.
#include <QString>

#include <cstdint>

struct GlobalesSesion {
    QString UsuarioActual;
    QString ClaveActual;
    QString ParametroAdicional;
    QString MenuInicial;
    QString CajaActual;  // the start-up sets "1" when the launch line has no "@Caja"
    QString SeccionEquipo;
    double BarrasPlanas = 1;
    QString CadenaDSN;
    int16_t TiempoEspera = 90;
    uint32_t ColorFondo = 0xFFFFFF;
    uint32_t ColorLetra = 0;
    QString ProcesoLoteActual;  // nothing in this utility sets it
};
