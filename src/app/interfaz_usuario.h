#pragma once
// The user-interface library (src/ui/) holds every widget of the program and
// hands the program these factories. Only CotizacionAuto links it; the program
// uses it only when a display can be reached.
#include <memory>

class Contexto;
struct AjustesServicioWeb;
class DialogoAcceso;
class Operador;
class QCoreApplication;

class InterfazUsuario {
public:
    virtual ~InterfazUsuario() = default;
    // The Qt application with widgets; closing the last window ends it.
    virtual std::unique_ptr<QCoreApplication> crearAplicacion(int& argc, char** argv) = 0;
    // The operator on screen: message boxes and the wait window.
    virtual std::unique_ptr<Operador> crearOperador() = 0;
    // The start-up's access dialog; empty while the library has none.
    virtual std::unique_ptr<DialogoAcceso> crearDialogoAcceso(Contexto& ctx) = 0;
    // Loads and shows the rate window and runs its event loop; the exit status.
    virtual int ejecutarVentana(Contexto& ctx, const AjustesServicioWeb& web) = 0;
};

// The user-interface library's factories: defined in src/ui/, linked only into
// CotizacionAuto (cotizacion-auto has no windows).
InterfazUsuario& interfazConVentanas();
