/*
 * Turns the launch values into an open main session. Server texts are split into host and port,
 * and a "#" server switches to an Oracle text built here. abrirSesion fills the session's
 * properties and connects; a failed connection ends the start-up with the report that
 * describirConexionFallida builds. reconectar reuses the same EstadoConexion: it replaces server
 * and database, closes, then repeats the opening, statistics, adjustment and preparation steps in
 * the first start-up's order.
 */
#include "startup/conexion_inicio.h"

#include "data/cadenas_conexion.h"
#include "data/contexto.h"
#include "platform/blancos.h"
#include "startup/politica_inicio.h"

#include <QRegularExpression>

namespace {

// The driver that Conectar used, by name, without the rest of the connection text.
QString nombreDriver(const cSesionDatos& sesion, const QString& cadena)
{
    switch (sesion.plataformaPara(cadena)) {
        case PlataformaDatos::Sqlite:
            return QStringLiteral("SQLite3");
        case PlataformaDatos::SqlServer:
            // A blank SQL Server driver setting is reported as FreeTDS.
            return sesion.DriverSqlServer.trimmed().isEmpty() ? QStringLiteral("FreeTDS") : sesion.DriverSqlServer;
        case PlataformaDatos::Oracle:
            return sesion.DriverOracle;
        case PlataformaDatos::Odbc: {
            // Takes the first "driver=" or "dsn=" attribute, at the start or after a ";", dropping
            // an opening brace and stopping at ";" or "}"; "DSN=x;Driver={FreeTDS}" gives "x".
            static const QRegularExpression driver(QStringLiteral(R"((?:^|;)\s*(driver|dsn)\s*=\s*\{?([^;}]*))"),
                                                   QRegularExpression::CaseInsensitiveOption);
            const auto m = driver.match(cadena);
            return m.hasMatch() ? m.captured(2).trimmed() : QStringLiteral("ODBC");
        }
    }
    return QString();
}

}  // namespace

QString NombreServidor(QString servidor)
{
    const qsizetype barra = servidor.indexOf(u'/');
    if (barra >= 0) { servidor = servidor.mid(barra + 1); }
    // The ":" is looked for only after the prefix is cut: "a:b/host:1" becomes "host:1", then
    // "host".
    const qsizetype dosPuntos = servidor.indexOf(u':');
    if (dosPuntos >= 0) { servidor = servidor.left(dosPuntos); }
    return servidor;
}

QString puertoServidor(const QString& servidor)
{
    // Only a port of one to five digits, blanks around it allowed, ending the text after the first
    // ":" counts: "host:1433" gives "1433"; "host:14a" and "host:123456" give empty.
    static const QRegularExpression puerto(QStringLiteral(R"(^[^:]*:\s*([0-9]{1,5})\s*$)"));
    // Without a "/", indexOf gives -1 and mid(0) keeps the whole text.
    const QString sinPrefijo = servidor.mid(servidor.indexOf(u'/') + 1);
    const QRegularExpressionMatch m = puerto.match(sinPrefijo);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString cadenaOracle(const QString& baseDatos, const QString& usuario, const QString& clave)
{
    return QStringLiteral("Provider=OraOLEDB.Oracle.1;Data Source=") + valorOleDb(baseDatos) +
           QStringLiteral(";User Id=") + valorOleDb(usuario) + QStringLiteral(";Password=") + valorOleDb(clave) + u';';
}

void detectarOracle(EstadoConexion& e)
{
    // Only a non-blank server starting with "#" is an Oracle source. A connection text the caller
    // gave is kept; only the "#" goes.
    if (enBlanco(e.valores.servidor) || !e.valores.servidor.startsWith(u'#')) { return; }
    e.valores.servidor.remove(0, 1);
    if (e.cadenaConexion.isEmpty()) {
        e.cadenaConexion = cadenaOracle(e.valores.baseDatos, e.valores.usuario, e.valores.password);
        // The flag tells reconectar to rebuild this text for the new database; a caller's text is
        // not rebuilt there.
        e.cadenaOraclePropia = true;
    }
}

void abrirSesion(Contexto& ctx, const EstadoConexion& e)
{
    cSesionDatos& s = ctx.sesion();
    const QString& base = e.valores.baseDatos;
    pasoInicio(QStringLiteral("Propiedades de la sesion"), [&] {
        // The login and the database both take the database's name; the launch user is not the
        // login.
        s.Usuario = base;
        s.BaseDatos = base;
        s.Password = claveLoginBaseDatos(ctx.aplicacion.ClaveBaseDatos, base);
        s.Servidor = NombreServidor(e.valores.servidor);
        s.Puerto = puertoServidor(e.valores.servidor);
    });
    pasoInicio(QStringLiteral("Conexion con la base de datos"), [&] {
        const bool faltanDatos = enBlanco(e.valores.servidor) || enBlanco(e.valores.usuario);
        // A blank server or launch user is passed as Conectar's first argument.
        s.Conectar(faltanDatos, e.opcionConexion, e.cadenaConexion, true, true);
    });
    // The session's state alone decides whether the start-up ends here; the report masks both the
    // session's password and the launch password.
    if (!s.Conectado()) {
        terminarInicio(salida::SesionNoAbierta, QStringLiteral("Conexion con la base de datos"),
                       describirConexionFallida(s, e.cadenaConexion, {s.Password, e.valores.password}));
    }
}

void ajustarConexionPrincipal(Contexto& ctx)
{
    Conexion& c = ctx.sesion().conexion();
    pasoInicio(QStringLiteral("Tiempo de espera de los comandos"),
               [&] { c.establecerTiempoEsperaComando(ctx.globales.TiempoEspera); });
    pasoInicio(QStringLiteral("Nivel de aislamiento"), [&] { c.establecerNivelAislamiento(NivelLecturaNoConfirmada); });
}

void reconectar(Contexto& ctx, EstadoConexion& e, const QString& servidor, const QString& baseDatos)
{
    cSesionDatos& s = ctx.sesion();
    // The launch values are replaced before the close, so abrirSesion and the Oracle rebuild both
    // see the dialog's server and database.
    e.valores.servidor = servidor;
    e.valores.baseDatos = baseDatos;
    pasoInicio(QStringLiteral("Cierre de la conexion anterior"), [&] {
        if (s.Conectado()) { s.conexion().cerrar(); }
    });
    if (e.cadenaOraclePropia) {
        e.cadenaConexion = cadenaOracle(e.valores.baseDatos, e.valores.usuario, e.valores.password);
    }
    // The same order as the first start-up: session, statistics, time-out and isolation, then
    // preparation.
    abrirSesion(ctx, e);
    ConectarEstadisticas(ctx);
    ajustarConexionPrincipal(ctx);
    prepararSesion(ctx, e.carpetaAplicacion);
}

QString describirConexionFallida(cSesionDatos& s, const QString& cadena, const QStringList& secretos)
{
    QString servidor = s.Servidor.trimmed();
    // For example "host (puerto 1433)".
    if (!s.Puerto.isEmpty()) { servidor += QStringLiteral(" (puerto ") + s.Puerto + u')'; }
    // On the embedded database the server text becomes the file's name; when that name cannot be
    // read, just "(base embebida)".
    if (s.plataformaPara(cadena) == PlataformaDatos::Sqlite) {
        QString archivo;
        try {
            archivo = s.archivoBaseEmbebida();
        } catch (const ErrorEjecucion&) {
        }
        servidor = QStringLiteral("(base embebida") + (archivo.isEmpty() ? QString() : u' ' + archivo) + u')';
    }
    // Every record, in the driver's order: FreeTDS puts SQL Server's "Login
    // failed" before its cause (a missing database, 4060).
    const ListaErrores& errores = s.conexion().errores();
    QStringList mensajes;
    for (int i = 0; i < errores.cantidad(); ++i) {
        const QString texto = errores.item(i).descripcion.trimmed();
        // Blank and repeated descriptions are dropped; each kept one stays where it first
        // appeared.
        if (!texto.isEmpty() && !mensajes.contains(texto)) { mensajes << texto; }
    }
    QString mensaje =
        mensajes.isEmpty() ? QStringLiteral("el driver no dio ningún mensaje") : mensajes.join(QStringLiteral(" / "));
    // A password the driver might echo never reaches the log. The database's name
    // (the default password) is reported anyway.
    for (const QString& secreto : secretos) {
        // Empty secrets are skipped, and one equal to the database's name (case ignored) stays
        // visible, since the report names the database anyway.
        if (!secreto.isEmpty() && secreto.compare(s.BaseDatos, Qt::CaseInsensitive) != 0) {
            mensaje.replace(secreto, QStringLiteral("****"));
        }
    }
    // Encryption details are appended only for SQL Server.
    const QString cifrado = s.plataformaPara(cadena) == PlataformaDatos::SqlServer
                                ? QStringLiteral("; ") + describirCifradoSqlServer(s)
                                : QString();
    // A blank server is shown as "(ninguno)".
    return QStringLiteral(
               "No se pudo abrir la base de datos. Servidor: %1; base de datos: %2; driver: %3; "
               "mensajes del driver: %4%5")
        .arg(servidor.isEmpty() ? QStringLiteral("(ninguno)") : servidor, s.BaseDatos, nombreDriver(s, cadena), mensaje,
             cifrado);
}
