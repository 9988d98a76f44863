// cVentanaEspera: the start-up's wait window, shown by the operator.
#include "data/componentes.h"

#include "platform/operador.h"

// The text is kept for the window; the start-up shows it with MostrarEspera next.
void cVentanaEspera::MostrarMensaje(const QString& texto, bool)
{
    mensaje_ = texto;
}

void cVentanaEspera::MostrarEspera(bool, const QString& leyenda, const QString& titulo, const QString& mensaje)
{
    if (operador_) { operador_().mostrarEspera(leyenda, titulo, mensaje); }
}

void cVentanaEspera::Cerrar()
{
    if (operador_) { operador_().cerrarEspera(); }
}
