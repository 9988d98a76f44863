// The operator on screen, driven like a user would: the box is found while it is
// modal and one of its buttons is clicked.
#include "ui/operador_qt.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <functional>

namespace {
// Runs `accion` on the message box as soon as it is modal on screen.
void alAparecerCaja(std::function<void(QMessageBox*)> accion)
{
    // The timer is created on the heap with no parent so it keeps polling after this function
    // returns; the caller then enters the blocking mensaje call, and the box it opens is only
    // found by these 10 ms ticks, which run inside that call's modal loop.
    auto* sondeo = new QTimer;
    sondeo->setInterval(10);
    QObject::connect(sondeo, &QTimer::timeout, [sondeo, accion] {
        if (auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // The timer is stopped before the action runs so a later tick cannot act on the same
            // box again; deleteLater is used because this lambda is still running inside the
            // timer's own timeout signal.
            sondeo->stop();
            sondeo->deleteLater();
            accion(caja);
        }
    });
    sondeo->start();
}

// Schedules one click on the given standard button of the next modal box; the ASSERT inside the
// lambda records a fatal failure but only returns from the lambda, not from the test.
void pulsar(QMessageBox::StandardButton boton)
{
    alAparecerCaja([boton](QMessageBox* caja) {
        QAbstractButton* b = caja->button(boton);
        ASSERT_NE(b, nullptr);
        b->click();
    });
}

// The standard buttons are sorted so that comparisons ignore the order in which the box lays them
// out on screen.
std::vector<QMessageBox::StandardButton> botones(QMessageBox* caja)
{
    std::vector<QMessageBox::StandardButton> r;
    for (QAbstractButton* b : caja->buttons()) { r.push_back(caja->standardButton(b)); }
    std::sort(r.begin(), r.end());
    return r;
}
}  // namespace

TEST(OperadorQt, CajaDeReporteConAbortarReintentarIgnorar)
{
    ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    OperadorQt op;
    std::vector<QMessageBox::StandardButton> vistos;
    QMessageBox::Icon icono = QMessageBox::NoIcon;
    QString titulo, texto;
    // The box exists only while mensaje is blocked, so its buttons, icon, title and text are
    // copied here before the Retry click ends the modal loop.
    alAparecerCaja([&](QMessageBox* caja) {
        vistos = botones(caja);
        icono = caja->icon();
        titulo = caja->windowTitle();
        texto = caja->text();
        caja->button(QMessageBox::Retry)->click();
    });
    const int r =
        op.mensaje(u"Ha ocurrido el Siguiente Error (13) x"_qs, 18, u"Prog - Cfg Aviso al operador!!! - 2 "_qs);
    // The clicked Retry button comes back from mensaje as respuesta::Reintentar, and the expected
    // list is sorted the same way as botones.
    EXPECT_EQ(r, respuesta::Reintentar);
    std::vector<QMessageBox::StandardButton> esperados = {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    std::sort(esperados.begin(), esperados.end());
    EXPECT_EQ(vistos, esperados);
    EXPECT_EQ(icono, QMessageBox::Critical);
    EXPECT_EQ(titulo, u"Prog - Cfg Aviso al operador!!! - 2 "_qs);
    EXPECT_EQ(texto, u"Ha ocurrido el Siguiente Error (13) x"_qs);
}

// A box shows an outside text's control characters, never passes them on; its
// own line breaks stay.
TEST(OperadorQt, LaCajaMuestraLosControlesEscapados)
{
    OperadorQt op;
    QString texto;
    alAparecerCaja([&](QMessageBox* caja) {
        texto = caja->text();
        caja->button(QMessageBox::Ok)->click();
    });
    // The NUL is appended as a separate QChar. Traced: the CR LF pair is kept as is, ESC becomes
    // the four characters \x1b and NUL becomes \0, so "dos " ESC "[2J" NUL "x" shows as dos
    // \x1b[2J\0x.
    op.mensaje(QStringLiteral("uno\r\ndos \x1b[2J") + QChar(0) + u'x', 0, u"t"_qs);
    EXPECT_EQ(texto, u"uno\r\ndos \\x1b[2J\\0x"_qs);
}

TEST(OperadorQt, CadaEstiloDevuelveElCodigoDelBoton)
{
    struct Caso {
        int estilo;
        QMessageBox::StandardButton boton;
        int respuesta;
    };
    // Each case pairs a style with the button to click and the code mensaje must return; style 2
    // appears twice to cover both its Abort and Ignore buttons, and 64, 3 + 32 and 4 + 48 expect
    // the same codes as their base styles.
    const std::vector<Caso> casos = {
        {0, QMessageBox::Ok, respuesta::Ok},
        {64, QMessageBox::Ok, respuesta::Ok},
        {1, QMessageBox::Cancel, respuesta::Cancelar},
        {2, QMessageBox::Abort, respuesta::Abortar},
        {2, QMessageBox::Ignore, respuesta::Ignorar},
        {3 + 32, QMessageBox::Yes, respuesta::Si},
        {3, QMessageBox::Cancel, respuesta::Cancelar},
        {4 + 48, QMessageBox::No, respuesta::No},
        {5, QMessageBox::Retry, respuesta::Reintentar},
    };
    OperadorQt op;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.estilo);
        // The click is armed before the blocking mensaje call; armed afterwards it would never
        // run, because mensaje only returns once a button has been pressed.
        pulsar(c.boton);
        EXPECT_EQ(op.mensaje(u"texto"_qs, c.estilo, u"titulo"_qs), c.respuesta);
    }
}

TEST(OperadorQt, EscapeEnCajaConCancelarEsCancelar)
{
    OperadorQt op;
    alAparecerCaja([](QMessageBox* caja) {
        // Escape is sent straight to the box instead of clicking; on a box with a Cancel button,
        // QMessageBox treats Escape as pressing it, so mensaje must answer Cancelar.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(caja, &escape);
    });
    EXPECT_EQ(op.mensaje(u"¿Seguir?"_qs, estilo::SiNoCancelar, u"t"_qs), respuesta::Cancelar);
}

TEST(OperadorQt, ErrorNoManejadoMuestraNumeroYTexto)
{
    OperadorQt op;
    QString texto;
    alAparecerCaja([&](QMessageBox* caja) {
        texto = caja->text();
        caja->button(QMessageBox::Ok)->click();
    });
    // The expected text is built by textoErrorNoManejado from an equal error, so the box must show
    // exactly that function's output, and the error number must appear in it.
    op.errorNoManejado(ErrorEjecucion(3704, u"La operación no está permitida si el objeto está cerrado."_qs));
    EXPECT_EQ(texto, textoErrorNoManejado(
                         ErrorEjecucion(3704, u"La operación no está permitida si el objeto está cerrado."_qs)));
    EXPECT_TRUE(texto.contains(u"3704"_qs));
}

TEST(OperadorQt, VentanaDeEsperaMuestraLosTresTextos)
{
    OperadorQt op;
    // No wait window exists before mostrarEspera.
    EXPECT_EQ(op.ventanaEspera(), nullptr);
    op.mostrarEspera(u"Iniciando Aplicacion"_qs, u"CotizacionAuto"_qs, u"Espere por favor"_qs);
    // A QPointer turns null if the window is deleted, which lets the last check accept a window
    // that is either deleted or only hidden.
    QPointer<QWidget> v = op.ventanaEspera();
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->findChild<QLabel*>(u"leyenda"_qs)->text(), u"Iniciando Aplicacion"_qs);
    EXPECT_EQ(v->findChild<QLabel*>(u"titulo"_qs)->text(), u"CotizacionAuto"_qs);
    EXPECT_EQ(v->findChild<QLabel*>(u"mensaje"_qs)->text(), u"Espere por favor"_qs);
    // Centred on the screen, not left in its corner.
    const QRect pantalla = QGuiApplication::primaryScreen()->availableGeometry();
    // Up to 2 pixels of combined horizontal and vertical offset between the window's centre and
    // the available screen area's centre are tolerated.
    EXPECT_LE((v->frameGeometry().center() - pantalla.center()).manhattanLength(), 2);

    // A question during the wait is still answered, and the wait window, which
    // stays on top, steps aside so as not to cover the box's title; it comes back after.
    bool esperaVisibleConLaCaja = true;
    alAparecerCaja([&](QMessageBox* caja) {
        // Read while the box is modal: false here and true once mensaje has returned show that the
        // wait window hides only for the box's lifetime.
        esperaVisibleConLaCaja = v->isVisible();
        caja->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(op.mensaje(u"aviso"_qs, 0, u"t"_qs), respuesta::Ok);
    EXPECT_FALSE(esperaVisibleConLaCaja);
    EXPECT_TRUE(v->isVisible());

    // After cerrarEspera, ventanaEspera gives null again.
    op.cerrarEspera();
    EXPECT_EQ(op.ventanaEspera(), nullptr);
    EXPECT_TRUE(v.isNull() || !v->isVisible());
}
