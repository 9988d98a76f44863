#pragma once
#include "app/ajustes_servicio_web.h"

class Contexto;

// Reads every setting of the table (app/tabla_ajustes.h), in its order: the
// variable COTIZACION_<KEY> when set, else the key of RK204MX.INI's section
// [CotizacionAuto], else the table's default. The web query's settings are
// returned, the rest go into ctx.aplicacion. The first value that cannot be used
// raises a runtime error (5) that names the setting, the value and where it came from;
// so does an RK204MX.INI that exists but cannot be read, naming the file and why.
AjustesServicioWeb cargarAjustesAplicacion(Contexto& ctx);
