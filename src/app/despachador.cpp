// What both programs run: the command line, the settings, then the command.
//
// Without a reachable display nothing can ever be shown, so the run uses a plain
// QCoreApplication and never touches the user-interface library (Qt Gui and
// Widgets). With a display, CotizacionAuto's library makes the application with
// widgets, the operator on screen and the access dialog.
#include "app/despachador.h"

#include "app/avisos_ajustes.h"
#include "app/ayuda.h"
#include "app/ayuda_ajustes.h"
#include "app/cargar_ajustes.h"
#include "app/comandos.h"
#include "app/interfaz_usuario.h"
#include "app/tabla_ajustes.h"
#include "data/contexto.h"
#include "data/registro_errores.h"
#include "platform/operador.h"
#include "platform/pantalla.h"
#include "platform/proceso_protegido.h"
#include "platform/texto_visible.h"
#include "platform/traducciones_qt.h"
#include "startup/dialogo_acceso.h"
#include "startup/politica_inicio.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

namespace {

// Qt's notices about the desktop session (for example a missing XDG_RUNTIME_DIR
// on a server) are noise for a scheduler that reads standard error as failures.
void filtrarAvisosQt(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto)
{
    if (tipo == QtDebugMsg || tipo == QtInfoMsg || texto.startsWith(QStringLiteral("QStandardPaths:"))) { return; }
    std::fprintf(stderr, "%s\n", qUtf8Printable(qFormatLogMessage(tipo, contexto, texto)));
}

// The usage keeps its lines: it is read on a terminal, not in a log.
void escribirRechazo(const LineaComandos& linea)
{
    std::fputs(qUtf8Printable(linea.error), stderr);
    std::fflush(stderr);
}

LineaComandos rechazada(const QStringList& argumentos)
{
    LineaComandos linea;
    linea.error =
        QStringLiteral("Opción desconocida o incompleta: %1\n").arg(controlesEscapados(argumentos.join(u' '))) +
        textoUso();
    return linea;
}

// The report of an error that no routine handled: a line in the error log, the
// operator's box (when a display is there) and standard error.
void informarErrorNoManejado(Contexto& ctx, const ErrorEjecucion& error)
{
    // Logged first: a box nobody answers must not keep the failure out of the log.
    anotarEnRegistro(ctx, error.origen(),
                     QStringLiteral("Ha ocurrido el Siguiente Error (%1) %2")
                         .arg(error.numero())
                         .arg(error.descripcion().trimmed()));
    // Without a display the operator writes the text to standard error itself.
    if (ctx.operador().interactivo()) { escribirEnSalidaError(lineaErrorNoManejado(error)); }
    ctx.operador().errorNoManejado(error);
}

// The command's end as the administrator reads it; the exit status.
int informarResultado(Contexto& ctx, const ResultadoComando& r)
{
    if (!r.motivo.isEmpty()) { r.registrar ? informarFallo(ctx, r.paso, r.motivo) : escribirEnSalidaError(r.motivo); }
    return r.estado;
}

}  // namespace

LineaComandos analizarLineaComandos(const QStringList& argumentos)
{
    LineaComandos linea;
    linea.opciones = std::make_unique<QCommandLineParser>();
    // A first argument without "-" is a launch line: the suite's launchers pass
    // only "@Key=value;" texts, whatever words they hold.
    if (argumentos.isEmpty() || !argumentos.front().startsWith(u'-')) {
        linea.comando = comandos().front().get();
        linea.lineaLanzamiento = argumentos.join(u' ');
        linea.lineaDelEntorno = argumentos.isEmpty();
        return linea;
    }
    // The option and its values come first; the launch line starts at the first
    // argument that holds a launch key.
    qsizetype inicioLinea = 0;
    while (inicioLinea < argumentos.size() && !argumentos[inicioLinea].contains(u'@')) { ++inicioLinea; }
    const QStringList delante = argumentos.mid(0, inicioLinea);
    linea.lineaLanzamiento = argumentos.mid(inicioLinea).join(u' ');

    QCommandLineParser& parser = *linea.opciones;
    // "-h" is an unknown option named "h", never the letters h of a group.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const auto& comando : comandos()) {
        if (!comando->nombre().isEmpty()) { parser.addOption(QCommandLineOption(comando->nombre())); }
        for (const QCommandLineOption& propia : comando->opcionesPropias()) { parser.addOption(propia); }
    }
    // The parser skips the program's name.
    if (!parser.parse(QStringList{QStringLiteral("CotizacionAuto")} + delante)) { return rechazada(argumentos); }

    const ComandoPrograma* elegido = nullptr;
    for (const auto& comando : comandos()) {
        if (comando->nombre().isEmpty() || !parser.isSet(comando->nombre())) { continue; }
        if (elegido) { return rechazada(argumentos); }  // one option at a time
        elegido = comando.get();
    }
    if (!elegido) { return rechazada(argumentos); }  // "-" alone
    // Every option given is the chosen command's own (not another command's).
    QStringList suyas{elegido->nombre()};
    for (const QCommandLineOption& propia : elegido->opcionesPropias()) { suyas += propia.names(); }
    for (const QString& dada : parser.optionNames()) {
        if (!suyas.contains(dada)) { return rechazada(argumentos); }
    }
    const QStringList valores = parser.positionalArguments();
    const bool demasiados = elegido->valoresMaximos() >= 0 && valores.size() > elegido->valoresMaximos();
    const bool faltan = valores.size() < elegido->valoresMinimos();
    const bool lineaDeMas = !linea.lineaLanzamiento.isEmpty() && !elegido->aceptaLineaLanzamiento();
    if (demasiados || faltan || lineaDeMas) { return rechazada(argumentos); }
    linea.comando = elegido;
    linea.valores = valores;
    // An option given no launch line works where the scheduled run works.
    linea.lineaDelEntorno = elegido->aceptaLineaLanzamiento() && linea.lineaLanzamiento.isEmpty();
    return linea;
}

namespace {

// Runs the command that the line selects and reports how it ended; the exit status.
int ejecutarLinea(Contexto& ctx, const AjustesServicioWeb& web, const LineaComandos& linea, InterfazUsuario* interfaz,
                  bool programaConVentanas, std::FILE* entrada)
{
    EntornoComando entorno{ctx,
                           web,
                           interfaz,
                           programaConVentanas,
                           *linea.opciones,
                           linea.valores,
                           linea.lineaLanzamiento,
                           entrada,
                           linea.lineaDelEntorno && !linea.lineaLanzamiento.isEmpty()};
    // An option reads or writes a company's database: a missing one is an error,
    // never a new empty default database (only the run without an option makes it).
    if (!linea.comando->nombre().isEmpty()) { ctx.sesion().CrearBasePredeterminada = false; }
    try {
        return informarResultado(ctx, linea.comando->ejecutar(entorno));
    } catch (const TerminarProceso& fin) {
        informarFinDelInicio(ctx, fin);
        return fin.codigo;
    } catch (const ErrorEjecucion& e) {
        informarErrorNoManejado(ctx, e);
        return salida::ErrorNoManejado;
    }
}

}  // namespace

int ejecutarComando(Contexto& ctx, const AjustesServicioWeb& web, const QStringList& argumentos,
                    InterfazUsuario* interfaz, bool programaConVentanas, const QString& lineaDelEntorno,
                    std::FILE* entrada)
{
    LineaComandos linea = analizarLineaComandos(argumentos);
    if (!linea.comando) {
        escribirRechazo(linea);
        return salida::FalloInicio;
    }
    if (linea.lineaDelEntorno) { linea.lineaLanzamiento = lineaDelEntorno; }
    return ejecutarLinea(ctx, web, linea, interfaz, programaConVentanas, entrada);
}

int ejecutarPrograma(int argc, char** argv, InterfazUsuario* conVentanas)
{
    // Before anything holds a password: a crash must not leave the launch line
    // in a core file, and the environment's copy of it is cleared at once.
    desactivarVolcadosDeMemoria();
    const QString lineaDelEntorno = tomarVariableSecreta(VariableLineaLanzamiento);
    QStringList argumentos;
    for (int i = 1; i < argc; ++i) { argumentos << QString::fromLocal8Bit(argv[i]); }
    // Read once, before anything else: a mistyped option must not run the
    // start-up as a launch line.
    LineaComandos linea = analizarLineaComandos(argumentos);
    if (!linea.comando) {
        escribirRechazo(linea);
        return salida::FalloInicio;
    }
    if (linea.comando->sinContexto()) { return linea.comando->ejecutarSinContexto().estado; }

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
    // Said only by a run that really enciphers or deciphers with the built-in key,
    // so that a healthy scheduled run stays quiet.
    ctx.avisoClaveCifradoIncorporada = [] { escribirEnSalidaError(avisoClaveCifradoIncorporada()); };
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
    // A command given no launch line takes COTIZACION_LINEALANZAMIENTO, which keeps
    // its password out of the process list (taken out of the environment above, so
    // that no program started later inherits it).
    if (linea.lineaDelEntorno) { linea.lineaLanzamiento = lineaDelEntorno; }
    return ejecutarLinea(ctx, web, linea, interfaz, conVentanas != nullptr, stdin);
}
