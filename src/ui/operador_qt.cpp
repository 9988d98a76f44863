#include "ui/operador_qt.h"

#include "platform/texto_visible.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <vector>

namespace {
struct Boton {
    QMessageBox::StandardButton qt;
    int respuesta;
};

// Buttons of the style's low nibble, in the platform's order.
std::vector<Boton> botonesDe(int estiloCaja)
{
    using B = QMessageBox;
    switch (estiloCaja & 0x0F) {
        case estilo::OkCancelar:
            return {{B::Ok, respuesta::Ok}, {B::Cancel, respuesta::Cancelar}};
        case estilo::AbortarReintentarIgnorar:
            return {{B::Abort, respuesta::Abortar}, {B::Retry, respuesta::Reintentar}, {B::Ignore, respuesta::Ignorar}};
        case estilo::SiNoCancelar:
            return {{B::Yes, respuesta::Si}, {B::No, respuesta::No}, {B::Cancel, respuesta::Cancelar}};
        case estilo::SiNo:
            return {{B::Yes, respuesta::Si}, {B::No, respuesta::No}};
        case estilo::ReintentarCancelar:
            return {{B::Retry, respuesta::Reintentar}, {B::Cancel, respuesta::Cancelar}};
        default:
            return {{B::Ok, respuesta::Ok}};
    }
}

QMessageBox::Icon iconoDe(int estiloCaja)
{
    switch (estiloCaja & 0x70) {
        case estilo::IconoCritico:
            return QMessageBox::Critical;
        case estilo::IconoPregunta:
            return QMessageBox::Question;
        case estilo::IconoExclamacion:
            return QMessageBox::Warning;
        case estilo::IconoInformacion:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

QString tituloAplicacion() { return QCoreApplication::applicationName(); }
}  // namespace

OperadorQt::OperadorQt() = default;

OperadorQt::~OperadorQt() { cerrarEspera(); }

int OperadorQt::mensaje(const QString& texto, int estiloCaja, const QString& titulo)
{
    QMessageBox caja(iconoDe(estiloCaja), titulo.isEmpty() ? tituloAplicacion() : controlesEscapados(titulo),
                     controlesEscapados(texto, true));
    // The wait window stays on top during the start-up; the question must not hide behind it.
    if (espera_) { caja.setWindowFlag(Qt::WindowStaysOnTopHint); }
    const std::vector<Boton> botones = botonesDe(estiloCaja);
    for (const Boton& b : botones) { caja.addButton(b.qt); }
    // Default button: 0 the first, 256 the second, 512 the third.
    const size_t predeterminado = static_cast<size_t>((estiloCaja >> 8) & 0x3);
    caja.setDefaultButton(botones[predeterminado < botones.size() ? predeterminado : 0].qt);
    // Escape answers like the platform's close box: Cancel when there is one, the
    // only button of an OK box, and nothing in the others.
    const int alCerrar = respuestaSinOperador(estiloCaja);
    for (const Boton& b : botones) {
        if (b.respuesta == alCerrar && (alCerrar == respuesta::Cancelar || botones.size() == 1)) {
            caja.setEscapeButton(b.qt);
        }
    }

    // The wait window would cover the box's title and text: it steps aside while
    // the question is up and comes back after the answer.
    const QPointer<QWidget> espera = espera_;
    if (espera) { espera->hide(); }
    caja.exec();
    if (espera) { espera->show(); }
    const auto pulsado = caja.standardButton(caja.clickedButton());
    for (const Boton& b : botones) {
        if (b.qt == pulsado) { return b.respuesta; }
    }
    return alCerrar;
}

void OperadorQt::errorNoManejado(const ErrorEjecucion& error)
{
    QMessageBox caja(QMessageBox::Critical, tituloAplicacion(), controlesEscapados(textoErrorNoManejado(error), true),
                     QMessageBox::Ok);
    caja.exec();
}

void OperadorQt::mostrarEspera(const QString& leyenda, const QString& titulo, const QString& mensaje)
{
    cerrarEspera();
    auto* ventana = new QFrame(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    ventana->setAttribute(Qt::WA_DeleteOnClose);
    ventana->setFrameShape(QFrame::Box);
    ventana->setLineWidth(2);
    ventana->setWindowTitle(titulo);

    auto* etiquetaLeyenda = new QLabel(leyenda, ventana);
    QFont grande = etiquetaLeyenda->font();
    grande.setBold(true);
    grande.setPointSizeF(grande.pointSizeF() * 1.4);
    etiquetaLeyenda->setFont(grande);
    auto* etiquetaTitulo = new QLabel(titulo, ventana);
    auto* etiquetaMensaje = new QLabel(mensaje, ventana);
    for (QLabel* l : {etiquetaLeyenda, etiquetaTitulo, etiquetaMensaje}) { l->setAlignment(Qt::AlignCenter); }
    etiquetaLeyenda->setObjectName(QStringLiteral("leyenda"));
    etiquetaTitulo->setObjectName(QStringLiteral("titulo"));
    etiquetaMensaje->setObjectName(QStringLiteral("mensaje"));

    auto* capas = new QVBoxLayout(ventana);
    capas->setContentsMargins(32, 20, 32, 20);
    capas->addWidget(etiquetaLeyenda);
    capas->addWidget(etiquetaTitulo);
    capas->addWidget(etiquetaMensaje);
    ventana->setMinimumWidth(320);
    // Centred on the screen, as a splash window is; without a window manager it
    // would otherwise open in the corner.
    ventana->adjustSize();
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        ventana->move(pantalla->availableGeometry().center() - ventana->rect().center());
    }
    ventana->show();
    espera_ = ventana;
    // The start-up blocks the event loop next; let the window paint once now.
    QCoreApplication::processEvents();
}

void OperadorQt::cerrarEspera()
{
    if (espera_) {
        espera_->close();  // deleted on close
        espera_.clear();
    }
}

bool OperadorQt::abrirDocumento(const QUrl& direccion) { return QDesktopServices::openUrl(direccion); }
