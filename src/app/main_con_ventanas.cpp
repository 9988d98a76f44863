// CotizacionAuto: records today's rates of the dollar, the euro and the real in
// TA_COTIZACION, in a window or, with "@ParametroAdicional", unattended.
#include "app/despachador.h"
#include "app/interfaz_usuario.h"

int main(int argc, char** argv) { return ejecutarPrograma(argc, argv, &interfazConVentanas()); }
