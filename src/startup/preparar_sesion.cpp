// prepararSesion: what goes with an open session that names a database. Each step
// runs under the start-up's policy.
#include "startup/conexion_inicio.h"

#include "config/cargar_configuracion.h"
#include "data/contexto.h"
#include "startup/catalogo_busquedas.h"
#include "startup/politica_inicio.h"

void prepararSesion(Contexto& ctx, const QString& carpeta)
{
    cSesionDatos& s = ctx.sesion();
    // A session with no database name gets none of the steps below, not even CargarConfiguracion.
    if (s.BaseDatos.isEmpty()) { return; }
    // Holds the login's password: never logged or shown.
    pasoInicio(QStringLiteral("CadenaDSN"), [&] {
        ctx.globales.CadenaDSN = QStringLiteral("DSN=") + s.BaseDatos + QStringLiteral("; UID=") + s.Usuario +
                                 QStringLiteral("; PWD=") + s.Password;
    });
    pasoInicio(QStringLiteral("Carpeta de la aplicacion"), [&] { ctx.rutaAplicacion().Inicializar(carpeta); });
    // Each step is its own pasoInicio, so an error 5 skips only that step and the next still runs;
    // any other failure ends the process.
    pasoInicio(QStringLiteral("Base de datos predeterminada"),
               [&] { s.conexion().establecerBaseDatosPredeterminada(s.BaseDatos); });
    pasoInicio(QStringLiteral("Catalogo de busquedas"), [&] {
        cConsultas& consultas = ctx.consultas();
        consultas.Plataforma = s.Proveedor();
        consultas.Habilitado = true;
        // The folder is joined without a separator, so it must end with one: "C:\app\" gives
        // "C:\app\consultas.kvx".
        consultas.ArchivoConsultas = carpeta + QStringLiteral("consultas.kvx");
    });
    // Reads the ArchivoConsultas set by the previous step, so the order matters; if that step was
    // skipped, the earlier value is used.
    pasoInicio(QStringLiteral("Catalogo de busquedas"), [&] {
        const QString archivo = ctx.consultas().ArchivoConsultas;
        if (!hayArchivoEn(archivo)) { CrearCatalogoBusquedas(archivo); }
    });
    pasoInicio(QStringLiteral("CargarConfiguracion"), [&] { CargarConfiguracion(ctx, carpeta); });
}
