#include "odbc/transaccion.h"

#include <vector>

namespace {

// SQLite spells them without the keyword TRANSACTION; the servers accept both.
QString sentencia(PlataformaDatos plataforma, const char* orden)
{
    const QString texto = QString::fromLatin1(orden);
    return plataforma == PlataformaDatos::Sqlite ? texto : texto + QStringLiteral(" TRANSACTION");
}

}  // namespace

Transaccion::Transaccion(Conexion& conexion) : conexion_(conexion)
{
    conexion_.ejecutar(sentencia(conexion_.plataforma(), "BEGIN"));
    abierta_ = true;
}

void Transaccion::deshacer() noexcept
{
    if (!abierta_) { return; }
    abierta_ = false;
    try {
        // The failing statement's errors outlive the ROLLBACK, which clears the list.
        std::vector<ErrorConexion> errores;
        for (int i = 0; i < conexion_.errores().cantidad(); ++i) { errores.push_back(conexion_.errores().item(i)); }
        try {
            if (conexion_.abierta()) { conexion_.ejecutar(sentencia(conexion_.plataforma(), "ROLLBACK")); }
        } catch (...) {
            // Nothing open to roll back, or the connection is gone: either way no
            // transaction is left behind by this guard.
        }
        conexion_.errores().limpiar();
        for (auto& e : errores) { conexion_.errores().agregar(std::move(e)); }
    } catch (...) {
        // Undoing runs while another failure unwinds: keeping the errors is
        // skipped rather than ending the process.
    }
}

void Transaccion::confirmar()
{
    conexion_.ejecutar(sentencia(conexion_.plataforma(), "COMMIT"));
    abierta_ = false;
}
