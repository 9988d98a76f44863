/*
 * Frees the connection's driver handles and reports its errors and whether the connection was
 * lost.
 */
#include "odbc/odbc_enlace.h"

#include "odbc/odbc_diagnosticos.h"

namespace odbc {

Enlace::~Enlace() { desconectar(); }

void Enlace::desconectar()
{
    // Nothing can be done about a handle the driver will not release.
    if (abierta) { SQLDisconnect(dbc); }
    // The handles are freed connection first, then environment, and reset to null, so a second
    // call does nothing. The destructor relies on this after an explicit disconnect.
    abierta = false;
    if (dbc != SQL_NULL_HDBC) { SQLFreeHandle(SQL_HANDLE_DBC, dbc); }
    if (env != SQL_NULL_HENV) { SQLFreeHandle(SQL_HANDLE_ENV, env); }
    dbc = SQL_NULL_HDBC;
    env = SQL_NULL_HENV;
}

bool Enlace::perdida() const
{
    // SQLite, a closed connection, or a failed attribute query is reported as not lost.
    if (!abierta || dbc == SQL_NULL_HDBC || plataforma == PlataformaDatos::Sqlite) { return false; }
    SQLUINTEGER muerta = SQL_CD_FALSE;
    return SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_CONNECTION_DEAD, &muerta, 0, nullptr)) &&
           muerta == SQL_CD_TRUE;
}

void Enlace::anotarErrores(const std::vector<ErrorConexion>& registros) const
{
    // Without an error list the records are dropped.
    if (!errores) { return; }
    for (const auto& e : registros) {
        errores->agregar(plataforma == PlataformaDatos::Sqlite ? comoErrorSqlServer(e) : e);
    }
}

}  // namespace odbc
