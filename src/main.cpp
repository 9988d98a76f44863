// The exchange-rate utility: records today's rates of the dollar, the euro and the
// real in TA_COTIZACION, in a window or, with "@ParametroAdicional", unattended.
#include "app/ajustes_aplicacion.h"
#include "app/opciones_administrador.h"
#include "app/programa.h"
#include "data/sesion.h"
#include "platform/operador_qt.h"
#include "platform/pantalla.h"

#include <QApplication>
#include <cstdio>

namespace {

// Qt's notices about the desktop session (for example a missing XDG_RUNTIME_DIR
// on a server) are noise for a scheduler that reads standard error as failures.
void filtrarAvisosQt(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (tipo == QtDebugMsg || tipo == QtInfoMsg || texto.startsWith(QStringLiteral("QStandardPaths:"))) { return; }
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(tipo, contexto, texto)));
}

}  // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(filtrarAvisosQt);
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
    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    if (const std::optional<int> estado = EjecutarOpcionAdministrador(ctx, argumentos)) { return *estado; }
    // The Qt access dialog comes with the user-interface library; without a display
    // nobody could answer it.
    DialogoAccesoSinPantalla dialogo;
    return EjecutarCotizacionAuto(ctx, dialogo);
}
