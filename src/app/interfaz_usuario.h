#pragma once
// The user-interface library holds every widget of the program. It is loaded at
// run time, and only when a display can be reached, so that an unattended run
// without one never loads Qt Gui or Qt Widgets. It hands the program these
// factories.
#include <QString>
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

// The library's file, beside the executable, and the factory it exports
// (extern "C" InterfazUsuario* cotizacion_interfaz_usuario()).
inline const QString ArchivoInterfazUsuario = QStringLiteral("libcotizacion_ui.so");
inline constexpr const char* FabricaInterfazUsuario = "cotizacion_interfaz_usuario";

// Loads the library from `carpeta` (the executable's folder when empty). nullptr,
// with the cause in `motivo`, when it cannot be loaded. Loaded once, never unloaded.
InterfazUsuario* CargarInterfazUsuario(QString& motivo, const QString& carpeta = QString());
