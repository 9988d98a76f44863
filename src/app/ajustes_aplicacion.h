#pragma once
// This utility's own settings: section [CotizacionAuto] of RK204MX.INI, each one
// overridden by an environment variable COTIZACION_<KEY IN UPPER CASE>.
#include <QString>

class Contexto;

// Reads the settings into ctx.aplicacion. A value that cannot be used raises a
// runtime error (5) that names the setting and the value read.
void CargarAjustesAplicacion(Contexto& ctx);

// Seconds allowed for each web request: a whole number from 1 to 300; empty
// gives the default. Anything else raises 5 naming the setting and the value.
constexpr int EsperaWebMinima = 1, EsperaWebMaxima = 300;
int SegundosEsperaWeb(const QString& texto, int predeterminado);
