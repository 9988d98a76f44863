#pragma once
// The session settings loaded from the configuration table (CargarConfiguracion).
#include "platform/moneda.h"

#include <QString>
#include <cstdint>

struct AjustesSesion {
    QString TablaConfiguracion;
    QString CantidadDecimales;
    bool UTILIZARFECHADIA = false;
    // The remaining settings are added by the settings load.
};
