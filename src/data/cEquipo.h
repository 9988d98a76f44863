#pragma once
// The suite's facts about the workstation, and opening a document or address.
#include "data/acceso_operador.h"

#include <QString>

class cEquipo {
public:
    explicit cEquipo(AccesoOperador operador = {}) : operador_(std::move(operador)) {}
    QString NombrePC() const;
    QString UsuarioEquipo() const;
    QString CarpetaSistema() const;
    void EjecutarArchivo(long ventana, const QString& operacion, const QString& archivo, const QString& parametros,
                         const QString& carpeta, long modo, long& resultado) const;

private:
    AccesoOperador operador_;
};
