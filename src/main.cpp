// The exchange-rate utility: records today's rates of the dollar, the euro and the
// real in TA_COTIZACION, in a window or, with "@ParametroAdicional", unattended.
#include "app/ajustes_aplicacion.h"
#include "app/crear_base.h"
#include "app/programa.h"
#include "data/registro_errores.h"
#include "data/sesion.h"
#include "platform/operador_qt.h"
#include "platform/pantalla.h"
#include "platform/traducciones_qt.h"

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
    if (argc >= 2 && QString::fromLocal8Bit(argv[1]) == OpcionCrearBase) {
        QCoreApplication app(argc, argv);
        return CrearBaseDesdeLineaComando(QCoreApplication::arguments().mid(2),
                                          QCoreApplication::applicationDirPath() + u'/');
    }
    const bool pantalla = HayPantalla();
    if (!pantalla) { UsarPlataformaSinPantalla(); }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("CotizacionAuto"));
    // Closing the window ends the program.
    QApplication::setQuitOnLastWindowClosed(true);
    // The boxes' standard buttons in the workstation's language.
    InstalarTraduccionesQt();

    std::unique_ptr<Operador> operador;
    if (pantalla) {
        operador = std::make_unique<OperadorQt>();
    } else {
        operador = std::make_unique<OperadorSinPantalla>();
    }
    Contexto ctx(QCoreApplication::applicationDirPath() + u'/', std::move(operador));
    try {
        CargarAjustesAplicacion(ctx);
    } catch (const ErrorEjecucion& e) {
        // A setting that cannot be used ends the run before it starts.
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.descripcion()));
        anotarEnRegistro(ctx, e.origen(), e.descripcion());
        return 5;
    }
    return EjecutarCotizacionAuto(ctx);
}
