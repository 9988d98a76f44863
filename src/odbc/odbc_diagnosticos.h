#pragma once
// The diagnostic records of a failed driver call, and the one way such a failure
// is raised: its records go to the connection's error list, then ErrorEjecucion
// (number ErrorProveedor, the first record's description) is thrown.
#include "odbc/odbc_enlace.h"

#include <QString>
#include <vector>

namespace odbc {

// Neutral source of the errors raised for a failed driver call.
inline const QString OrigenOdbc = QStringLiteral("ODBC");

// The record with SQL Server's native number when it reports a SQLite constraint
// failure; unchanged otherwise.
ErrorConexion comoErrorSqlServer(ErrorConexion e);

// Every diagnostic record of a handle, in order.
std::vector<ErrorConexion> diagnosticos(SQLSMALLINT tipoHandle, SQLHANDLE handle, bool unicode);

// Records the given records in the connection's list and raises the first one
// (the table's text of ErrorProveedor when there is none).
[[noreturn]] void lanzarRegistros(const Enlace& enlace, const std::vector<ErrorConexion>& registros);

// Reads the handle's records, records them and raises them.
[[noreturn]] void lanzarDiagnosticos(const Enlace& enlace, SQLSMALLINT tipoHandle, SQLHANDLE handle);

// Raises the handle's records when the call did not succeed.
void exigirExito(SQLRETURN r, const Enlace& enlace, SQLSMALLINT tipoHandle, SQLHANDLE handle);

// The records of a setting call that failed, empty when it did not; a driver
// that does not offer the setting (SQLSTATE HYC00) is no failure when
// `opcional`.
std::vector<ErrorConexion> falloDeAtributo(SQLRETURN r, SQLSMALLINT tipoHandle, SQLHANDLE handle, bool unicode,
                                           bool opcional);

// Raises the failure of a setting call, as falloDeAtributo finds it.
void exigirAtributo(SQLRETURN r, SQLSMALLINT tipoHandle, SQLHANDLE handle, const Enlace& enlace, bool opcional);

}  // namespace odbc
