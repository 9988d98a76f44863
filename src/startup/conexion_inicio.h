#pragma once
// Opening the shared data session from the launch values, its companions (the
// statistics session and the command time-out, the ODBC text, the application
// folder, the search catalogue, the settings load), and the reconnection that an
// accepted access-dialog attempt on another server or database asks for.
#include "startup/parametros_lanzamiento.h"

#include <QString>
#include <QStringList>

class Contexto;
class cSesionDatos;

// What the start-up keeps between opening the session and a reconnection.
struct EstadoConexion {
    EstadoConexion(QString& cadena, int opcion) : cadenaConexion(cadena), opcionConexion(opcion) {}

    QString carpetaAplicacion;   // ends in the separator
    ValoresLanzamiento valores;  // server, database, launch user and password
    QString& cadenaConexion;     // the caller's CadenaConexion, handed to Conectar
    int opcionConexion;
    bool cadenaOraclePropia = false;  // the start-up built the Oracle text itself
};

// The host part of a server text: after the first "/", then before the first ":"
// ("tcp/host:1433" gives "host"); "host\instance" stays whole.
QString NombreServidor(QString servidor);
// The port of a launch line's "@Server" written "host:puerto" (or "tcp/host:puerto");
// empty when there is none.
QString puertoServidor(const QString& servidor);

// "Provider=OraOLEDB.Oracle.1;Data Source=<base>;User Id=<user>;Password=<password>;".
// A value holding ";", "=" or a quote is quoted, so that it cannot add an
// attribute of its own; any other value is written as it is.
QString cadenaOracle(const QString& baseDatos, const QString& usuario, const QString& clave);

// A server value "#name" names an Oracle source: the "#" goes, and the Oracle text
// is built when the caller gave none.
void detectarOracle(EstadoConexion& estado);

// The session's properties (the login named after the database, its password the
// setting ClaveBaseDatos or the database's name), then Conectar. A session that is
// not open afterwards ends the process with status 3, naming the server, the
// database, the driver and the driver's first message.
void abrirSesion(Contexto& ctx, const EstadoConexion& estado);

// The statistics session on "RI_RERIROZAZORI" (same server; on the embedded
// database the file beside the main one) and TiempoEspera from its "TimeOut" key.
// Every failure is passed over: TiempoEspera is then 90.
void ConectarEstadisticas(Contexto& ctx);

// The main connection's command time-out (TiempoEspera) and read-uncommitted isolation.
void ajustarConexionPrincipal(Contexto& ctx);

// Only when the session has a database name: CadenaDSN, the application folder,
// the default database, the search catalogue (written when its file is missing)
// and the settings load.
void prepararSesion(Contexto& ctx, const QString& carpetaAplicacion);

// The access dialog's server and database become the launch values and the session
// is opened and prepared again on the same instance. The open connection is closed
// first, and an Oracle text that the start-up built is built again for the new
// database, so the session never names one database while connected to another.
void reconectar(Contexto& ctx, EstadoConexion& estado, const QString& servidor, const QString& baseDatos);

// What the administrator reads when the session could not be opened: server,
// database, driver and the driver's first message, with every one of `secretos`
// (passwords) masked in it. Never the connection string.
QString describirConexionFallida(cSesionDatos& sesion, const QString& cadenaConexion, const QStringList& secretos);
