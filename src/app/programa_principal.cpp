// What both programs run: the options, the settings, then the window or the
// unattended recording.
//
// Without a reachable display nothing can ever be shown, so the run uses a plain
// QCoreApplication and never touches the user-interface library (Qt Gui and
// Widgets). With a display, CotizacionAuto's library makes the application with
// widgets, the operator on screen and the access dialog.
#include "app/programa_principal.h"

#include "app/avisos_ajustes.h"
#include "app/cargar_ajustes.h"
#include "app/interfaz_usuario.h"
#include "app/opciones_administrador.h"
#include "app/opciones_con_inicio.h"
#include "app/programa.h"
#include "app/tabla_ajustes.h"
#include "data/contexto.h"
#include "data/registro_errores.h"
#include "platform/pantalla.h"
#include "platform/texto_visible.h"
#include "platform/traducciones_qt.h"
#include "startup/dialogo_acceso.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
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

int ejecutarPrograma(int argc, char** argv, InterfazUsuario* conVentanas)
{
    // A mistyped option must not run the start-up as a launch line.
    QStringList argumentosLinea;
    for (int i = 1; i < argc; ++i) { argumentosLinea << QString::fromLocal8Bit(argv[i]); }
    if (const std::optional<int> estado = rechazarOpcionDesconocida(argumentosLinea)) { return *estado; }
    if (argumentosLinea == QStringList{OpcionHayPantalla}) {
        return hayPantalla() ? salida::Correcta : salida::SinPantalla;
    }
    qInstallMessageHandler(filtrarAvisosQt);
    InterfazUsuario* interfaz = nullptr;
    if (conVentanas) {
        const PantallaAlcanzable pantalla = pantallaAlcanzable();
        if (hayPantalla(pantalla)) {
            elegirPlataformaQt(pantalla);
            interfaz = conVentanas;
        }
    }
    const std::unique_ptr<QCoreApplication> app =
        interfaz ? interfaz->crearAplicacion(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("CotizacionAuto"));
    // The boxes' standard buttons in the workstation's language.
    if (interfaz) { instalarTraduccionesQt(); }

    std::unique_ptr<Operador> operador = interfaz ? interfaz->crearOperador() : std::make_unique<OperadorSinPantalla>();
    Contexto ctx(QCoreApplication::applicationDirPath() + u'/', std::move(operador));
    if (interfaz) { ctx.usarDialogoAcceso(interfaz->crearDialogoAcceso(ctx)); }
    AjustesServicioWeb web;
    try {
        web = cargarAjustesAplicacion(ctx);
    } catch (const ErrorEjecucion& e) {
        // A setting that cannot be used ends the run before it starts.
        informarFallo(ctx, e.origen(), e.descripcion());
        return salida::FalloInicio;
    }
    // A mistyped setting would leave its default in use without a word.
    for (const QString& aviso : avisosAjustesDesconocidos(ctx, QProcessEnvironment::systemEnvironment().keys())) {
        escribirEnSalidaError(aviso);
    }
    QStringList argumentos = QCoreApplication::arguments();
    argumentos.removeFirst();
    if (const std::optional<int> estado = ejecutarOpcionAdministrador(ctx, argumentos)) { return *estado; }
    if (const std::optional<int> estado = ejecutarOpcionConInicio(ctx, web, argumentos)) { return *estado; }
    // "--aceptar-cotizacion" before a launch line: that line, with the price checks off.
    const bool aceptarRetenidos = !argumentos.isEmpty() && argumentos.front() == OpcionAceptarCotizacion;
    if (aceptarRetenidos) {
        argumentos.removeFirst();
        if (argumentos.join(u' ').trimmed().isEmpty()) {
            const QString texto = OpcionAceptarCotizacion + QStringLiteral(
                                                                " va seguida de la línea de lanzamiento de la "
                                                                "grabación sin ventana.");
            informarFallo(ctx, QStringLiteral("CotizacionAuto"), texto);
            return salida::FalloInicio;
        }
    }
    // Without arguments the launch line may come from COTIZACION_LINEALANZAMIENTO,
    // which keeps its password out of the process list. It is taken out of the
    // environment, so that no program started later inherits it.
    const QString lineaDelEntorno = argumentos.isEmpty() ? qEnvironmentVariable(VariableLineaLanzamiento) : QString();
    qunsetenv(VariableLineaLanzamiento);
    return ejecutarCotizacionAuto(ctx, web, aceptarRetenidos ? argumentos.join(u' ') : lineaDelEntorno, interfaz,
                                  aceptarRetenidos, conVentanas != nullptr);
}
