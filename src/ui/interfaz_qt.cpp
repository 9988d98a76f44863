// The user-interface library's factories (see app/interfaz_usuario.h).
#include "app/interfaz_usuario.h"

#include "data/contexto.h"
#include "platform/error_ejecucion.h"
#include "platform/estados_salida.h"
#include "startup/dialogo_acceso.h"
#include "ui/bus_sesion.h"
#include "ui/dialogo_acceso_qt.h"
#include "ui/frmCotizacionAuto.h"
#include "ui/operador_qt.h"

#include <QApplication>
#include <optional>

namespace {

// The rate window with its event loop; the exit status. An error that the window
// could not handle ends the loop and reaches the program's dispatcher, which
// reports it.
int ejecutarVentanaCotizacion(Contexto& ctx, const AjustesServicioWeb& web)
{
    frmCotizacionAuto ventana(ctx, web);
    std::optional<ErrorEjecucion> error;
    QObject::connect(&ventana, &frmCotizacionAuto::errorNoManejado, &ventana,
                     [&](int numero, const QString& descripcion, const QString& origen) {
                         error.emplace(numero, descripcion, origen);
                         QCoreApplication::exit(salida::ErrorNoManejado);
                     });
    ventana.cargarCotizacion();
    ventana.mostrar();
    const int codigo = QCoreApplication::exec();
    if (error) { throw *error; }
    return codigo;
}

class InterfazQt : public InterfazUsuario {
public:
    std::unique_ptr<QCoreApplication> crearAplicacion(int& argc, char** argv) override
    {
        // Before the application: it asks for the session bus as it starts.
        descartarBusSesionInalcanzable();
        auto app = std::make_unique<QApplication>(argc, argv);
        // Closing the window ends the program.
        QApplication::setQuitOnLastWindowClosed(true);
        return app;
    }

    std::unique_ptr<Operador> crearOperador() override { return std::make_unique<OperadorQt>(); }

    // The access dialog (frmAcceso) is created here once it is part of this library.
    std::unique_ptr<DialogoAcceso> crearDialogoAcceso(Contexto& ctx) override
    {
        return std::make_unique<DialogoAccesoQt>(ctx);
    }

    int ejecutarVentana(Contexto& ctx, const AjustesServicioWeb& web) override
    {
        return ejecutarVentanaCotizacion(ctx, web);
    }
};

}  // namespace

InterfazUsuario& interfazConVentanas()
{
    static InterfazQt interfaz;
    return interfaz;
}
