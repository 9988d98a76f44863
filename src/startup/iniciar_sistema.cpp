#include "startup/iniciar_sistema.h"

#include "config/cargar_configuracion.h"
#include "data/sesion.h"
#include "startup/parametros_lanzamiento.h"

#include <QCoreApplication>
#include <QStringList>

QString LineaComandoProceso()
{
    QStringList argumentos = QCoreApplication::arguments();
    if (!argumentos.isEmpty()) { argumentos.removeFirst(); }
    return argumentos.join(u' ');
}

namespace {

// Takes a key's value; a malformed key (no ";" after it) is skipped, as the
// start-up skips every invalid-argument failure.
QString valorDe(const QString& linea, const QString& clave, const QString& siFalta = QString())
{
    try {
        return ExtraerClave(linea, clave).value_or(siFalta);
    } catch (const ErrorEjecucion&) {
        return QString();
    }
}

// The host part of a server text: after the first "/", before the first ":".
QString NombreServidor(QString servidor)
{
    const qsizetype barra = servidor.indexOf(u'/');
    if (barra >= 0) { servidor = servidor.mid(barra + 1); }
    const qsizetype dosPuntos = servidor.indexOf(u':');
    if (dosPuntos >= 0) { servidor = servidor.left(dosPuntos); }
    return servidor;
}

}  // namespace

void IniciarSistema(Contexto& ctx, bool /*usarIniSiVacia*/, const QString& lineaComando, QString& cadenaConexion,
                    int opcionConexion)
{
    const QString linea = lineaComando.isEmpty() ? LineaComandoProceso() : lineaComando;
    GlobalesSesion& g = ctx.globales;
    cSesionDatos& sesion = ctx.sesion();

    g.ColorLetra = 0;
    g.ColorFondo = 0xFFFFFF;

    if (!sesion.Conectado()) {
        ValoresLanzamiento v;
        g.ParametroAdicional = valorDe(linea, QStringLiteral("@ParametroAdicional"));
        g.MenuInicial = valorDe(linea, QStringLiteral("@Menu"));
        v.servidor = valorDe(linea, QStringLiteral("@Server"));
        v.baseDatos = valorDe(linea, QStringLiteral("@DbName"));
        v.usuario = valorDe(linea, QStringLiteral("@Usuario"));
        g.UsuarioActual = valorDe(linea, QStringLiteral("@UsuarioLogeado"), v.usuario.trimmed());
        if (g.UsuarioActual.trimmed().isEmpty()) { g.UsuarioActual = v.usuario.trimmed(); }
        g.CajaActual = valorDe(linea, QStringLiteral("@Caja"), QStringLiteral("1"));

        // The database login is named after the database, as the suite sets it up.
        sesion.Usuario = v.baseDatos;
        sesion.BaseDatos = v.baseDatos;
        sesion.Password = v.baseDatos;
        sesion.Servidor = NombreServidor(v.servidor);
        const bool sinDatos = v.servidor.trimmed().isEmpty() || v.usuario.trimmed().isEmpty();
        sesion.Conectar(sinDatos, opcionConexion, cadenaConexion, true, true);
        if (!sesion.Conectado()) {
            throw TerminarProceso{1, QStringLiteral("No se pudo abrir la base de datos.")};
        }
    }

    // The session settings (decimals, the server clock's fallback) for a named database.
    if (!sesion.BaseDatos.isEmpty()) { CargarConfiguracion(ctx, ctx.carpetaAplicacion()); }
}
