// cotizacion-auto: CotizacionAuto without windows, for schedulers and the
// administrator's options. It links Qt Core only.
#include "app/despachador.h"

int main(int argc, char** argv) { return ejecutarPrograma(argc, argv, nullptr); }
