#pragma once
// A statement handle on the driver connection: runs a text with bound
// parameters, drains every result of a batch and reads the rows of a query.
#include "odbc/odbc_enlace.h"
#include "odbc/odbc_parametros.h"

#include <QString>
#include <vector>

namespace odbc {

// Rows of one result set, every value read as text.
struct ResultadoFilas {
    std::vector<QString> nombres;
    std::vector<int> tipos;
    std::vector<std::vector<Campo>> filas;
};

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
    // With estadoDevuelto, the first parameter is the output of "{? = CALL ...}",
    // read once every result is drained (the driver fills it last).
    long ejecutar(const QString& sql, std::vector<ValorParametro> parametros = {}, int* estadoDevuelto = nullptr);
    // Runs a query and reads its first result set into memory: all its rows, or
    // the first `maxFilas` when it is not 0.
    ResultadoFilas consultar(const QString& sql, std::vector<ValorParametro> parametros = {}, size_t maxFilas = 0);
    // Primary-key columns of a table (SQLPrimaryKeys), in key order.
    std::vector<QString> clavePrimaria(const QString& esquema, const QString& tabla);

private:
    SQLRETURN ejecutarDirecto(const QString& sql, std::vector<ValorParametro>& parametros);
    void anotar(SQLRETURN r, std::vector<ErrorConexion>& acumulados, bool& fallo);
    // Raises the failure of a call on the statement, as anotar finds it.
    [[noreturn]] void lanzarFallo(SQLRETURN r);
    ResultadoFilas leerFilas(size_t maxFilas = 0);  // 0: every row
    QString leerTexto(SQLUSMALLINT columna, bool& nulo);

    Enlace& enlace_;
    SQLHSTMT stmt_ = SQL_NULL_HSTMT;
};

}  // namespace odbc
