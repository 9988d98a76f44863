#pragma once
// The rate window: today's recorded rates and the button that records them.
#include "app/ajustes_servicio_web.h"

#include <QWidget>

class Contexto;
class QGroupBox;
class QLabel;
class QPushButton;

class frmCotizacionAuto : public QWidget {
    Q_OBJECT
public:
    frmCotizacionAuto(Contexto& ctx, const AjustesServicioWeb& web, QWidget* parent = nullptr);

    // Fills the three labels with today's latest row; keeps the design captions
    // when today has none.
    void cargarCotizacion();
    // Shows the window with the focus on the button.
    void mostrar();

    QGroupBox* Frame1;
    QLabel* lblDolar;
    QLabel* lblEuro;
    QLabel* lblReal;
    QPushButton* cmdObtenerCot;

signals:
    // A failure that no routine handled; the program reports it and ends.
    void errorNoManejado(int numero, const QString& descripcion, const QString& origen);

private:
    void cmdObtenerCot_Click();
    void volverAHabilitar();

    Contexto& ctx_;
    const AjustesServicioWeb web_;
    bool grabando_ = false;
};

// twips (1/1440 inch) to pixels at the usual 15 twips a pixel.
constexpr int twips(int twips) { return twips / 15; }
