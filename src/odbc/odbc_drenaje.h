#pragma once
// Moving through the remaining results of a statement batch, so that the
// errors of every statement in it are read.
#include "odbc/ado.h"

#include <sql.h>
#include <sqlext.h>

#include <functional>
#include <vector>

namespace odbc {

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

}  // namespace odbc
