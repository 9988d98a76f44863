#pragma once
// This utility's own settings: section [CotizacionAuto] of RK204MX.INI, each one
// overridden by an environment variable COTIZACION_<KEY IN UPPER CASE>.
class Contexto;

void CargarAjustesAplicacion(Contexto& ctx);
