#pragma once
// The suite's data session: connection properties, Conectar, recordsets,
// statements and the literal writer, on SQL Server, Oracle, an ODBC source or the
// embedded SQLite database (when the server value is empty).
#include "odbc/ado.h"

#include <QString>
#include <QVariant>
#include <memory>

// What a SQL Server connection asks of encryption (the setting CifradoSqlServer).
enum class CifradoSql {
    Obligatorio,   // encrypted, the server's certificate checked
    SinVerificar,  // encrypted, any certificate (the one SQL Server makes for itself)
    No,            // whatever the server chooses: the login may travel in the clear
};

class cSesionDatos {
public:
    // carpetaAplicacion: where the embedded database files live (ends in "/").
    explicit cSesionDatos(QString carpetaAplicacion = QString());

    QString Servidor, BaseDatos, Usuario, Password, Plataforma;
    // The server's port when the launch line gave one ("host:puerto"); empty: the
    // driver's default. Servidor keeps the host alone, as the suite names it.
    QString Puerto;
    // ODBC driver names (settings).
    QString DriverSqlServer = QStringLiteral("FreeTDS");
    QString DriverOracle = QStringLiteral("Oracle");
    // Encryption of SQL Server connections and the PEM file of CA certificates
    // that checks the server's certificate (empty: the system's store).
    CifradoSql CifradoSqlServer = CifradoSql::Obligatorio;
    QString ArchivoCASqlServer;

    QString Proveedor() const;
    bool Conectado() const;
    Conexion& conexion();  // always exists; operations raise 3704 while closed

    // Opens the connection from the properties: embedded database when Servidor
    // is empty, SQL Server otherwise; a non-empty cadena is used instead (an OLE DB
    // Oracle text is turned into an ODBC string). Failure leaves it closed.
    void Conectar(bool flag, int opcion, const QString& cadena, bool b1, bool principal);

    std::unique_ptr<Recordset> AbrirRecordset(const QString& sql, Conexion* conexion, int tipoCursor, int tipoBloqueo,
                                              int opciones = -1, bool flag = true);
    void CerrarRecordset(std::unique_ptr<Recordset>& rs);
    // Runs a statement on the session's connection; raises on failure, with the
    // errors left in the connection's list.
    void Ejecutar(const QString& sql, long& filasAfectadas);
    // "'" : a quoted literal (texts with apostrophes doubled; dates ISO 8601);
    // "@" : a numeric row identifier.
    QString FormatoSQL(const QVariant& valor, const QString& marca) const;
    bool BuscarRegistro(const QString& tabla, const QString& valorClave, const QString& columnaClave,
                        std::unique_ptr<Recordset>& rs, long opcion = 8, const QString& texto = QString(),
                        bool flag = true);

    // The ODBC connection string that Conectar would use (tested without a server).
    QString cadenaOdbc(const QString& cadena) const;
    QString carpetaAplicacion() const { return carpeta_; }
    // The embedded database's file: BaseDatos + ".sqlite" in the application folder.
    QString archivoBaseEmbebida() const;
    // The same for a given database name ("cotizaciones" when empty).
    QString archivoBaseEmbebida(const QString& baseDatos) const;
    // The platform that Conectar would reach with this connection text.
    PlataformaDatos plataformaPara(const QString& cadena) const;

    // Embedded databases that Conectar creates on first use: the default one and
    // the statistics database (on a server, that name is also its login). Any
    // other name must exist already.
    static inline const QString BaseEmbebidaPredeterminada = QStringLiteral("cotizaciones");
    static inline const QString BaseEstadisticas = QStringLiteral("RI_RERIROZAZORI");
    static bool esBaseCreadaAlUsarla(const QString& nombre);
    // False for the administrator's options: they read or write a company's
    // database and must never make an empty default one instead.
    bool CrearBasePredeterminada = true;
    // The native number of the refusal of a database that does not exist (SQL
    // Server's 4060, "cannot open database").
    static constexpr long ErrorBaseInexistente = 4060;
    // The refusal of an embedded database that this user cannot write (SQLite's
    // own code for "attempt to write a readonly database").
    static constexpr long ErrorBaseSoloLectura = 8;
    // Creates the embedded database named by BaseDatos with the schema and leaves
    // it open. Raises when the file exists already or cannot be made.
    void crearBaseEmbebida();

    // DriverSqlServer names FreeTDS (the default).
    bool usaFreeTds() const;
    // Whether a SQL Server connection under these settings checks the server's
    // certificate through a FreeTDS configuration file of its own, which points
    // FREETDSCONF at it while it connects (the process's environment changes).
    static bool verificaCertificadoConFreeTds(CifradoSql cifrado, const QString& driverSqlServer);

private:
    void conectarEmbebida(const QString& cadenaOdbc, bool crear);
    PlataformaDatos plataformaActual() const;

    QString carpeta_;
    Conexion conexion_;
};
