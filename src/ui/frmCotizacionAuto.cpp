#include "ui/frmCotizacionAuto.h"

#include "app/cotizacion_del_dia.h"
#include "app/obtener_cotizacion.h"
#include "app/precios_retenidos.h"
#include "data/contexto.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

QLabel* crearLeyenda(QWidget* padre, const QString& texto, int top)
{
    auto* l = new QLabel(texto, padre);
    l->setGeometry(twips(240), twips(top), twips(2655), twips(375));
    QFont fuente(QStringLiteral("Arial"), 12);
    fuente.setBold(true);
    l->setFont(fuente);
    l->setAutoFillBackground(true);
    QPalette paleta = l->palette();
    paleta.setColor(QPalette::Window, Qt::black);
    paleta.setColor(QPalette::WindowText, QColor(0, 128, 0));
    l->setPalette(paleta);
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

}  // namespace

frmCotizacionAuto::frmCotizacionAuto(Contexto& ctx, const AjustesServicioWeb& web, QWidget* parent)
    : QWidget(parent), ctx_(ctx), web_(web)
{
    setObjectName(QStringLiteral("frmCotizacionAuto"));
    setWindowTitle(QStringLiteral("Cotizacion Actual"));
    resize(twips(4200), twips(2985));

    Frame1 = new QGroupBox(QStringLiteral("Cotización Actual segun BNA"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twips(480), twips(120), twips(3135), twips(1935));
    Frame1->setFocusPolicy(Qt::NoFocus);

    lblDolar = crearLeyenda(Frame1, LeyendaDolarInicial, 360);
    lblDolar->setObjectName(QStringLiteral("lblDolar"));
    lblEuro = crearLeyenda(Frame1, LeyendaEuroInicial, 840);
    lblEuro->setObjectName(QStringLiteral("lblEuro"));
    lblReal = crearLeyenda(Frame1, LeyendaRealInicial, 1320);
    lblReal->setObjectName(QStringLiteral("lblReal"));

    cmdObtenerCot = new QPushButton(QStringLiteral("Obtener Cotización"), this);
    cmdObtenerCot->setObjectName(QStringLiteral("cmdObtenerCot"));
    cmdObtenerCot->setGeometry(twips(1080), twips(2280), twips(1935), twips(615));
    cmdObtenerCot->setFocusPolicy(Qt::StrongFocus);
    cmdObtenerCot->setDefault(true);
    setFocusProxy(cmdObtenerCot);
    connect(cmdObtenerCot, &QPushButton::clicked, this, [this] { cmdObtenerCot_Click(); });
}

void frmCotizacionAuto::cargarCotizacion()
{
    const std::optional<LeyendasCotizacion> l = leerCotizacionDelDia(ctx_);
    if (!l) { return; }
    lblDolar->setText(l->dolar);
    lblEuro->setText(l->euro);
    lblReal->setText(l->real);
}

void frmCotizacionAuto::mostrar()
{
    show();
    cmdObtenerCot->setFocus();
}

void frmCotizacionAuto::cmdObtenerCot_Click()
{
    // The recording lets the window process queued events once; a click queued
    // meanwhile must not start a second, nested recording.
    if (grabando_) { return; }
    grabando_ = true;
    cmdObtenerCot->setEnabled(false);
    try {
        const ResultadoCotizacion r = ObtenerCotizacion(
            ctx_, web_, [] { QCoreApplication::processEvents(); },
            [this](const std::vector<PrecioRetenido>& retenidos) { return preguntarGrabarRetenidos(ctx_, retenidos); });
        // Show what was just recorded instead of the figures read at load; a
        // price held back leaves them as they were.
        if (!r.retenida) { cargarCotizacion(); }
    } catch (const ErrorEjecucion& e) {
        volverAHabilitar();
        emit errorNoManejado(e.numero(), e.descripcion(), e.origen());
        return;
    }
    volverAHabilitar();
}

void frmCotizacionAuto::volverAHabilitar()
{
    // Disabling the focused button took the focus away; it is the window's only
    // focusable control, so it gets it back and Space or Enter records again.
    cmdObtenerCot->setEnabled(true);
    cmdObtenerCot->setFocus();
    grabando_ = false;
}
