#pragma once
// The driver connection shared by a Conexion and its recordsets: the environment
// and connection handles, and the error list the failures of its calls go to.
// Only the .cpp files of this folder include the odbc_*.h headers.
#include "odbc/ado.h"

#include <sql.h>
#include <sqlext.h>

#include <vector>

namespace odbc {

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
    void anotarErrores(const std::vector<ErrorConexion>& registros) const;
};

}  // namespace odbc
