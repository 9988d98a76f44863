#include "odbc/odbc_drenaje.h"

#include <algorithm>

namespace odbc {

namespace {
bool mismosRegistros(const std::vector<ErrorConexion>& a, const std::vector<ErrorConexion>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
               return x.numeroNativo == y.numeroNativo && x.estadoSql == y.estadoSql && x.descripcion == y.descripcion;
           });
}
}  // namespace

void drenarResultados(SQLRETURN primero, PlataformaDatos plataforma,
                      const std::function<ResultadoSiguiente()>& siguiente, std::vector<ErrorConexion>& acumulados,
                      bool& fallo, const std::function<void()>& alLeerResultado)
{
    // A first result without rows (an UPDATE or DELETE that touched none) is
    // drained too, or the later statements' errors would go unread and freeing
    // the handle would cancel them. After a failing first statement only SQL
    // Server has more results to give.
    if (!SQL_SUCCEEDED(primero) && primero != SQL_NO_DATA && plataforma != PlataformaDatos::SqlServer) { return; }
    std::vector<ErrorConexion> ultimoError;
    for (int vuelta = 0; vuelta < 100000; ++vuelta) {
        ResultadoSiguiente r = siguiente();
        if (r.codigo == SQL_NO_DATA || r.codigo == SQL_INVALID_HANDLE) { break; }
        if (r.codigo == SQL_ERROR) {
            // A sequence error means there was nothing more to drain; the same
            // error again means the driver cannot move past it.
            if (r.registros.empty() || r.registros.front().estadoSql == QStringLiteral("HY010") ||
                mismosRegistros(r.registros, ultimoError)) {
                break;
            }
            acumulados.insert(acumulados.end(), r.registros.begin(), r.registros.end());
            fallo = true;
            ultimoError = std::move(r.registros);
            continue;
        }
        ultimoError.clear();
        for (auto& e : r.registros) {
            // Warnings (class 01) are not errors; anything else reported this way is.
            if (!e.estadoSql.startsWith(QStringLiteral("01"))) {
                acumulados.push_back(std::move(e));
                fallo = true;
            }
        }
        if (alLeerResultado) { alLeerResultado(); }
    }
}

}  // namespace odbc
