// cVentanaEspera: the start-up's wait window, shown by the operator.
#include "data/cVentanaEspera.h"

#include "platform/operador.h"

// The message shows above the window's own line ("Conectando Base de Datos" over
// "Espere por favor"): kept until the window is shown, shown in place when it is up.
void cVentanaEspera::MostrarMensaje(const QString& texto, bool)
{
    mensaje_ = texto;
    if (visible_) { mostrar(); }
}

void cVentanaEspera::MostrarEspera(bool, const QString& leyenda, const QString& titulo, const QString& mensaje)
{
    leyenda_ = leyenda;
    titulo_ = titulo;
    espera_ = mensaje;
    visible_ = true;
    mostrar();
}

void cVentanaEspera::mostrar()
{
    const QString texto = mensaje_.isEmpty() ? espera_ : mensaje_ + u'\n' + espera_;
    if (operador_) { operador_().mostrarEspera(leyenda_, titulo_, texto); }
}

void cVentanaEspera::Cerrar()
{
    visible_ = false;
    if (operador_) { operador_().cerrarEspera(); }
}
