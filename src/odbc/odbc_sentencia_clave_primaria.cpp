// The key catalogue of a table, through SQLPrimaryKeys.
#include "odbc/odbc_sentencia.h"
#include "odbc/odbc_texto.h"

#include <algorithm>

namespace odbc {

std::vector<QString> Sentencia::clavePrimaria(const QString& esquema, const QString& tabla)
{
    std::vector<QString> columnas;
    SQLRETURN r;
    const QByteArray e = codificar(esquema, enlace_.unicode);
    const QByteArray t = codificar(tabla, enlace_.unicode);
    if (enlace_.unicode) {
        r = SQLPrimaryKeysW(stmt_, nullptr, 0, esquema.isEmpty() ? nullptr : const_cast<SQLWCHAR*>(ancho(e)),
                            esquema.isEmpty() ? 0 : static_cast<SQLSMALLINT>(esquema.size()),
                            const_cast<SQLWCHAR*>(ancho(t)), static_cast<SQLSMALLINT>(tabla.size()));
    } else {
        r = SQLPrimaryKeys(stmt_, nullptr, 0, esquema.isEmpty() ? nullptr : const_cast<SQLCHAR*>(estrecho(e)),
                           esquema.isEmpty() ? 0 : static_cast<SQLSMALLINT>(e.size()),
                           const_cast<SQLCHAR*>(estrecho(t)), static_cast<SQLSMALLINT>(t.size()));
    }
    // A driver without the catalogue gives no key: the row is then found by its values.
    if (!SQL_SUCCEEDED(r)) { return columnas; }
    const ResultadoFilas res = leerFilas();
    // Columns 4 (COLUMN_NAME) and 5 (KEY_SEQ) of the catalogue result.
    std::vector<std::pair<int, QString>> orden;
    for (const auto& fila : res.filas) {
        if (fila.size() >= 5) { orden.emplace_back(fila[4].texto.toInt(), fila[3].texto); }
    }
    std::sort(orden.begin(), orden.end());
    for (auto& [n, nombre] : orden) { columnas.push_back(nombre); }
    return columnas;
}

}  // namespace odbc
