/*
 * Runs the start-up in a fixed order: wait window, application folder, colours, launch line and
 * workstation section. Then, only when the session is not already connected, come the launch
 * parameters, Oracle detection, the session, statistics and connection tuning. Preparation and
 * user verification follow in every case. Verification gets the dialog, a reconnection bound to
 * the same EstadoConexion, a logger for failed attempts and the database password. The access
 * record and the closing of the wait window end it.
 */
#include "startup/iniciar_sistema.h"

#include "data/contexto.h"
#include "data/nombre_ejecutable.h"
#include "startup/conexion_inicio.h"
#include "startup/dialogo_acceso.h"
#include "startup/parametros_lanzamiento.h"
#include "startup/registrar_acceso.h"
#include "startup/verificar_usuario.h"

#include <QCoreApplication>
#include <QStringList>

QString lineaComandoProceso()
{
    // The program's own path is dropped and the rest joined with single blanks, so an argument
    // holding blanks loses its boundaries.
    QStringList argumentos = QCoreApplication::arguments();
    if (!argumentos.isEmpty()) { argumentos.removeFirst(); }
    return argumentos.join(u' ');
}

namespace {

// A run with "@ParametroAdicional" waits for nobody, display or not: from the
// launch line on, every box is answered as without a display and the access
// dialog counts as left without Conectar.
void sinEsperarRespuestas(Contexto& ctx)
{
    // Only a run with ParametroAdicional and an interactive operator is switched; the current
    // operator is handed to the unattended one that replaces it.
    if (ctx.globales.ParametroAdicional.isEmpty() || !ctx.operador().interactivo()) { return; }
    ctx.reemplazarOperador(std::make_unique<OperadorDesatendido>(ctx.soltarOperador()));
    ctx.usarDialogoAcceso(std::make_shared<DialogoAccesoSinPantalla>());
}

}  // namespace

// The steps in the suite's order, each under the start-up's policy.
void IniciarSistema(Contexto& ctx, bool usarIniSiVacia, const QString& lineaComando, QString& cadenaConexion,
                    int opcionConexion, const RelojServidor& fechaServidor, bool registrarAcceso)
{
    GlobalesSesion& g = ctx.globales;
    // cadenaConexion is held by reference, so a text that detectarOracle or reconectar builds
    // reaches the caller's variable.
    EstadoConexion conexion(cadenaConexion, opcionConexion);
    QString linea;
    const QString ejecutable = nombreEjecutable();
    bool marcaDeLanzamiento = false;

    pasoInicio(QStringLiteral("Ventana de espera"), [&] {
        cVentanaEspera& espera = ctx.ventanaEspera();
        espera.MostrarMensaje(QStringLiteral("Conectando Base de Datos"), false);
        espera.MostrarEspera(false, QStringLiteral("Iniciando Aplicacion"), ejecutable,
                             QStringLiteral("Espere por favor"));
    });

    pasoInicio(QStringLiteral("Carpeta de la aplicacion"),
               [&] { conexion.carpetaAplicacion = ctx.utilidades().AgregarBarra(ctx.carpetaAplicacion()); });
    pasoInicio(QStringLiteral("Colores"), [&] {
        g.ColorLetra = 0;
        g.ColorFondo = 0xFFFFFF;
    });
    pasoInicio(QStringLiteral("Linea de comando"),
               [&] { linea = elegirLineaComando(ctx, usarIniSiVacia, lineaComando, lineaComandoProceso()); });
    pasoInicio(QStringLiteral("Seccion del equipo"), [&] { leerSeccionEquipo(ctx); });

    // An already connected session skips the launch parameters and the connection, so
    // marcaDeLanzamiento stays false.
    if (!ctx.sesion().Conectado()) {
        pasoInicio(QStringLiteral("Parametros de lanzamiento"), [&] {
            conexion.valores = leerParametrosLanzamiento(linea, g, ctx.aplicacion.ClaveBaseDatos);
            marcaDeLanzamiento = conexion.valores.marcaClaveGuardada;
        });
        // ParametroAdicional is checked only after the launch parameters are read, and before the
        // connection steps that could show a box.
        sinEsperarRespuestas(ctx);
        pasoInicio(QStringLiteral("Conexion Oracle"), [&] { detectarOracle(conexion); });
        abrirSesion(ctx, conexion);
        ConectarEstadisticas(ctx);
        ajustarConexionPrincipal(ctx);
    }
    prepararSesion(ctx, conexion.carpetaAplicacion);

    ServiciosVerificacion servicios{
        dialogoAccesoDe(ctx),
        [&](const QString& servidor, const QString& baseDatos) { reconectar(ctx, conexion, servidor, baseDatos); },
        [&] {
            // Without a server clock from the caller, the context's clock dates the failed
            // attempt.
            const RelojServidor reloj = fechaServidor ? fechaServidor : [&] { return FechaHora::ahora(ctx.reloj()); };
            QString complemento = QStringLiteral("0");
            GrabaAccion(ctx, reloj, QString(), QString(), complemento, true, false, false,
                        QStringLiteral("Intento de inicio de sesion fallido"), QString(), false);
        },
        [&] { return claveLoginBaseDatos(ctx.aplicacion.ClaveBaseDatos, ctx.sesion().BaseDatos); },
        !ctx.aplicacion.ClaveBaseDatos.isEmpty()};
    // Skipping the check would let the user in: here an invalid-argument failure
    // refuses the user instead of passing over the step.
    pasoInicio(QStringLiteral("Verificacion de usuario"), [&] {
        try {
            verificarUsuario(ctx, servicios, marcaDeLanzamiento, ejecutable);
        } catch (const ErrorEjecucion& e) {
            // Any other failure is rethrown and left to pasoInicio's policy.
            if (e.numero() != err::ArgumentoInvalido) { throw; }
            terminarInicio(salida::UsuarioRechazado, QStringLiteral("Verificacion de usuario"), e.descripcion());
        }
    });
    // The access record is written only when the caller asks for it.
    if (registrarAcceso) {
        pasoInicio(QStringLiteral("Registro de acceso"), [&] { RegistrarAcceso(ctx, QString()); });
    }
    pasoInicio(QStringLiteral("Ventana de espera"), [&] { ctx.ventanaEspera().Cerrar(); });
}
