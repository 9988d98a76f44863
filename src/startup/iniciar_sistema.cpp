#include "startup/iniciar_sistema.h"

#include "data/sesion.h"
#include "startup/conexion_inicio.h"
#include "startup/parametros_lanzamiento.h"

#include <QCoreApplication>
#include <QStringList>

QString LineaComandoProceso()
{
    QStringList argumentos = QCoreApplication::arguments();
    if (!argumentos.isEmpty()) { argumentos.removeFirst(); }
    return argumentos.join(u' ');
}

// The steps in the suite's order, each under the start-up's policy.
void IniciarSistema(Contexto& ctx, bool usarIniSiVacia, const QString& lineaComando, QString& cadenaConexion,
                    int opcionConexion)
{
    GlobalesSesion& g = ctx.globales;
    EstadoConexion conexion(cadenaConexion, opcionConexion);
    QString linea;

    // 1. Wait window: shown here once the whole start-up is in place.

    pasoInicio(QStringLiteral("Carpeta de la aplicacion"),
               [&] { conexion.carpetaAplicacion = ctx.utilidades().AgregarBarra(ctx.carpetaAplicacion()); });
    pasoInicio(QStringLiteral("Colores"), [&] {
        g.ColorLetra = 0;
        g.ColorFondo = 0xFFFFFF;
    });
    pasoInicio(QStringLiteral("Linea de comando"),
               [&] { linea = ElegirLineaComando(ctx, usarIniSiVacia, lineaComando, LineaComandoProceso()); });
    pasoInicio(QStringLiteral("Seccion del equipo"), [&] { LeerSeccionEquipo(ctx); });

    if (!ctx.sesion().Conectado()) {
        pasoInicio(QStringLiteral("Parametros de lanzamiento"), [&] {
            conexion.valores = LeerParametrosLanzamiento(linea, g, ctx.aplicacion.ClaveBaseDatos);
        });
        pasoInicio(QStringLiteral("Conexion Oracle"), [&] { DetectarOracle(conexion); });
        AbrirSesion(ctx, conexion);
        ConectarEstadisticas(ctx);
        AjustarConexionPrincipal(ctx);
    }
    PrepararSesion(ctx, conexion.carpetaAplicacion);

    // 11. Stored password ("* *") and 12. user check: the check calls
    //     Reconectar(ctx, conexion, servidor, baseDatos) when an accepted dialog
    //     attempt names another server or database.
    // 13. Access log.
    // 14. Wait window closed.
}
