// The exchange-rate utility: records today's rates of the dollar, the euro and the
// real in TA_COTIZACION, in a window or, with "@ParametroAdicional", unattended.
#include "app/ajustes_aplicacion.h"
#include "app/programa.h"
#include "data/sesion.h"
#include "platform/operador_qt.h"
#include "platform/pantalla.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    const bool pantalla = HayPantalla();
    if (!pantalla) { UsarPlataformaSinPantalla(); }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CotizacionAuto"));
    // Closing the window ends the program.
    QApplication::setQuitOnLastWindowClosed(true);

    std::unique_ptr<Operador> operador;
    if (pantalla) {
        operador = std::make_unique<OperadorQt>();
    } else {
        operador = std::make_unique<OperadorSinPantalla>();
    }
    Contexto ctx(QCoreApplication::applicationDirPath() + u'/', std::move(operador));
    CargarAjustesAplicacion(ctx);
    return EjecutarCotizacionAuto(ctx);
}
