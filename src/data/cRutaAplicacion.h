#pragma once
// The suite's application folder, as the start-up sets it.
#include <QString>

class cRutaAplicacion {
public:
    void Inicializar(const QString& carpeta) { carpeta_ = carpeta; }
    const QString& carpeta() const { return carpeta_; }

private:
    QString carpeta_;
};
