#include "platform/transaccion.h"

void GuardaTransaccion::confirmar()
{
    conexion_.ejecutar(QStringLiteral("COMMIT TRANSACTION"));
    activa_ = false;
}

void GuardaTransaccion::deshacer() noexcept
{
    if (!activa_) { return; }
    activa_ = false;
    try {
        if (conexion_.abierta()) { conexion_.ejecutar(QStringLiteral("ROLLBACK TRANSACTION")); }
    } catch (...) {
        // Nothing open to roll back, or the connection is gone: either way no
        // transaction is left behind by this guard.
    }
}
