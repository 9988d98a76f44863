#pragma once
// Internal helpers of the ODBC data access: the driver connection shared by a
// Conexion and its recordsets, statement handles with bound parameters, text
// conversion and diagnostic records. Only the .cpp files of this folder include it.
#include "platform/ado.h"

#include <sql.h>
#include <sqlext.h>

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace odbc {

// Neutral source of the errors raised for a failed driver call.
inline const QString OrigenOdbc = QStringLiteral("ODBC");

// The driver connection. Drivers without wide entry points (the SQLite driver)
// get UTF-8 through the narrow API: the driver manager would otherwise turn the
// text into Latin-1 and lose every other character.
struct Enlace {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool abierta = false;
    bool unicode = true;
    PlataformaDatos plataforma = PlataformaDatos::SqlServer;
    int tiempoEspera = 30;  // command time-out, seconds
    ListaErrores* errores = nullptr;

    Enlace() = default;
    ~Enlace();
    // It owns its handles: a copy would free them twice.
    Enlace(const Enlace&) = delete;
    Enlace& operator=(const Enlace&) = delete;
    void desconectar();
    // The driver found the connection lost (SQL_ATTR_CONNECTION_DEAD).
    bool perdida() const;
    // Adds the records of a failed call to the connection's error list. SQLite's
    // constraint failures get SQL Server's native numbers (2627 duplicate key,
    // 547 reference), the ones the suite's routines react to.
    void anotarErrores(const std::vector<ErrorConexion>& registros);
};

// The record with SQL Server's native number when it reports a SQLite constraint
// failure; unchanged otherwise.
ErrorConexion comoErrorSqlServer(ErrorConexion e);

// Text handed to and read from the driver in the connection's encoding.
QByteArray codificar(const QString& texto, bool unicode);
QString decodificar(const void* datos, qsizetype bytes, bool unicode);

// Every diagnostic record of a handle, in order.
std::vector<ErrorConexion> diagnosticos(SQLSMALLINT tipoHandle, SQLHANDLE handle, bool unicode);

// The error raised after a failing call: number ErrorProveedor and the first
// record's description (the whole list stays in the connection).
[[noreturn]] void lanzarErrorProveedor(const std::vector<ErrorConexion>& registros);

// Checks the result of a setting call on a handle. A failure puts the handle's
// records in the connection's list (when there is one) and raises; a driver that
// does not offer the setting (SQLSTATE HYC00) is passed over when `opcional`.
void exigirAtributo(SQLRETURN r, SQLSMALLINT tipoHandle, SQLHANDLE handle, const Enlace& enlace, bool opcional);

// A value bound as an input parameter; its buffer lives as long as the statement.
struct ValorParametro {
    SQLSMALLINT tipoC = SQL_C_CHAR;
    SQLSMALLINT tipoSql = SQL_VARCHAR;
    SQLULEN tamanio = 1;
    SQLSMALLINT decimales = 0;
    QByteArray datos;
    SQLLEN indicador = SQL_NULL_DATA;
};

ValorParametro parametroNulo();
ValorParametro parametroTexto(const QString& texto, bool unicode);
ValorParametro parametroEntero(qint64 valor);
ValorParametro parametroReal(double valor);
// An exact decimal: SQL_DECIMAL(19,4) from its text on servers; plain text on
// SQLite, whose DECIMAL would turn it into a binary float.
ValorParametro parametroMoneda(Moneda valor, bool unicode, PlataformaDatos plataforma);
// Any QVariant the callers assign (texts, numbers, Booleans as 1/0, dates, Moneda,
// FechaHora, Campo); null or invalid gives NULL.
ValorParametro parametroDesdeVariant(const QVariant& valor, bool unicode, PlataformaDatos plataforma);

// Invariant text of an assigned value, as the recordset shows it afterwards.
QString textoInvariante(const QVariant& valor, PlataformaDatos plataforma, bool& nulo);

// Rows of one result set, every value read as text.
struct ResultadoFilas {
    std::vector<QString> nombres;
    std::vector<int> tipos;
    std::vector<std::vector<Campo>> filas;
};

// What one SQLMoreResults gave: its return code and, for an error or a
// success with information, the diagnostic records it left.
struct ResultadoSiguiente {
    SQLRETURN codigo;
    std::vector<ErrorConexion> registros;
};

// After the first result of a batch (its return code, primero), moves through
// the remaining results until none is left, also when the first had no rows
// (SQL_NO_DATA): errors and non-warning records are added to acumulados (fallo
// set), alLeerResultado runs after each result read. It stops at a sequence
// error or when the same error comes back again, so a driver stuck on one
// failure cannot fill the list.
void drenarResultados(SQLRETURN primero, PlataformaDatos plataforma,
                      const std::function<ResultadoSiguiente()>& siguiente, std::vector<ErrorConexion>& acumulados,
                      bool& fallo, const std::function<void()>& alLeerResultado);

// A statement handle on the connection, with the command time-out applied.
class Sentencia {
public:
    explicit Sentencia(Enlace& enlace);
    ~Sentencia();
    Sentencia(const Sentencia&) = delete;
    Sentencia& operator=(const Sentencia&) = delete;

    // Runs the text with the given parameters. Diagnostics of a failure go to the
    // connection's error list, then ErrorEjecucion is raised. SQL_NO_DATA (an
    // INSERT through an INSTEAD OF trigger, an UPDATE of no row) is success.
    // Every result of a batch is drained; the rows affected are summed (-1 when
    // the driver does not tell).
    long ejecutar(const QString& sql, std::vector<ValorParametro> parametros = {});
    // Runs a query and reads its first result set into memory.
    ResultadoFilas consultar(const QString& sql, std::vector<ValorParametro> parametros = {});
    // Primary-key columns of a table (SQLPrimaryKeys), in key order.
    std::vector<QString> clavePrimaria(const QString& esquema, const QString& tabla);

private:
    SQLRETURN ejecutarDirecto(const QString& sql, std::vector<ValorParametro>& parametros);
    void anotar(SQLRETURN r, std::vector<ErrorConexion>& acumulados, bool& fallo);
    ResultadoFilas leerFilas();
    QString leerTexto(SQLUSMALLINT columna, bool& nulo);

    Enlace& enlace_;
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

}  // namespace odbc
