#pragma once
// The suite's wait window of the start-up, shown through the operator.
#include "data/acceso_operador.h"

#include <QString>

class cVentanaEspera {
public:
    explicit cVentanaEspera(AccesoOperador operador = {}) : operador_(std::move(operador)) {}
    void MostrarMensaje(const QString& texto, bool flag);
    void MostrarEspera(bool flag, const QString& leyenda, const QString& titulo, const QString& mensaje);
    void Cerrar();
    const QString& mensaje() const { return mensaje_; }

private:
    void mostrar();

    AccesoOperador operador_;
    QString mensaje_;
    // What the window shows while it is up; a new message is shown in place.
    bool visible_ = false;
    QString leyenda_, titulo_, espera_;
};
