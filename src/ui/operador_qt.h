#pragma once
// The operator on screen: modal Qt message boxes with the platform's style and
// answer codes, the report of an unhandled error and the start-up's wait window.
// Needs a QApplication.
#include "platform/operador.h"

#include <QPointer>
#include <QWidget>

class QWidget;

class OperadorQt : public Operador {
public:
    OperadorQt();
    ~OperadorQt() override;

    int mensaje(const QString& texto, int estilo, const QString& titulo) override;
    void errorNoManejado(const ErrorEjecucion& error) override;
    void mostrarEspera(const QString& leyenda, const QString& titulo, const QString& mensaje) override;
    void cerrarEspera() override;
    bool interactivo() const override { return true; }
    bool abrirDocumento(const QUrl& direccion) override;

    // The wait window while it is shown (tests look at it).
    QWidget* ventanaEspera() const { return espera_; }

private:
    QPointer<QWidget> espera_;
};
