/*
 * Drives the access dialog frmAcceso, and the DialogoAccesoQt wrapper around it, with synthetic
 * keys, clicks and signals against a ContextoPrueba. The tests check its layout, placeholders,
 * focus order and what it stores in the context's globals. The fixture's registro() writes
 * BASES.TXT before a form is built, because a form loads its list of bases when constructed and
 * does not reload it when shown again. mostrar() shows and activates a form and processes pending
 * events so that keys and focus reach its widgets.
 */
#include "ui/frmAcceso.h"
#include "ui/dialogo_acceso_qt.h"

#include "contexto_prueba.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {

class FrmAccesoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The product name and web address are set before each form is built and are expected in
        // its labels; the first test clears them later to check the fallbacks.
        p.ctx->aplicacion.NombreProducto = QStringLiteral("Gestión Comercial");
        p.ctx->aplicacion.DireccionWeb = QStringLiteral("https://www.ejemplo.com.ar");
    }
    void registro(const QString& contenido)
    {
        QFile f(p.carpeta() + QStringLiteral("BASES.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Truncate makes each call replace the file, so registro(QString()) leaves an empty file.
        f.write(contenido.toLatin1());
    }
    static void tecla(QWidget* w, int codigo, const QString& texto = QString())
    {
        // sendEvent delivers synchronously, so the widget has handled both press and release when
        // tecla returns.
        QKeyEvent apretar(QEvent::KeyPress, codigo, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &apretar);
        QKeyEvent soltar(QEvent::KeyRelease, codigo, Qt::NoModifier, texto);
        QApplication::sendEvent(w, &soltar);
    }
    static void mostrar(frmAcceso& f)
    {
        f.show();
        f.activateWindow();
        // Without an active window, QApplication::focusWidget() would not report the form's boxes,
        // which the Enter test depends on.
        QApplication::setActiveWindow(&f);
        QApplication::processEvents();
    }

    ContextoPrueba p;
};

TEST_F(FrmAccesoTest, DisposicionYTextosDeLaVentana)
{
    frmAcceso f(*p.ctx);
    EXPECT_EQ(f.size(), QSize(579, 313));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Control de Acceso"));
    EXPECT_EQ(f.Label7->text(), QStringLiteral("Gestión Comercial"));
    EXPECT_EQ(f.Label8->text(), QStringLiteral("https://www.ejemplo.com.ar"));
    EXPECT_EQ(f.TxtServidor->geometry(), QRect(96, 88, 209, 19));
    // The box sits at (96, 88) in its parent, and its ancestors add (8, 96), which gives (104,
    // 184) in the window.
    EXPECT_EQ(f.TxtServidor->mapTo(&f, QPoint(0, 0)), QPoint(104, 184));
    EXPECT_EQ(f.bcAceptar->geometry(), QRect(168, 280, 106, 25));
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("1433"));
    EXPECT_EQ(f.TxtUserPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(f.CboPlataformaDB->count(), 2);
    // No button is default or auto-default, so Enter presses a button only when that button has
    // the focus.
    for (QPushButton* b : {f.bcAceptar, f.bcCancelar, f.CmdRegistrar, f.CmdLineaComando}) {
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->objectName().toStdString();
    }
    // Tab order by the tab indexes.
    QList<QWidget*> orden;
    // The walk follows the focus chain from TxtUserId until it comes back, keeping only widgets
    // that accept Tab focus.
    QWidget* w = f.TxtUserId;
    do {
        if (w->focusPolicy() & Qt::TabFocus) { orden << w; }
        w = w->nextInFocusChain();
    } while (w != f.TxtUserId);
    EXPECT_EQ(orden,
              (QList<QWidget*>{f.TxtUserId, f.TxtUserPassword, f.TxtDbName, f.TxtServidor, f.CboPlataformaDB,
                               f.bcAceptar, f.bcCancelar, f.lstBases, f.CmdRegistrar, f.TxtPuerto, f.CmdLineaComando}));

    p.ctx->aplicacion.NombreProducto.clear();
    p.ctx->aplicacion.DireccionWeb.clear();
    frmAcceso g(*p.ctx);
    // An empty product name falls back to the application's name, while an empty web address
    // leaves its label empty.
    EXPECT_EQ(g.Label7->text(), QCoreApplication::applicationName());
    EXPECT_EQ(g.Label8->text(), QString());
}

TEST_F(FrmAccesoTest, MarcadoresAlCargarAlBorrarYAlEntrarEnElUsuario)
{
    frmAcceso f(*p.ctx);
    EXPECT_EQ(f.TxtUserId->text(), QStringLiteral("Ingrese el usuario"));
    EXPECT_EQ(f.TxtUserId->selectedText(), QStringLiteral("Ingrese el usuario"));
    EXPECT_EQ(f.TxtUserId->palette().color(QPalette::Text), QColor(2, 0, 0));
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("ingrese el nombre de la base de datos"));
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("ingrese el nombre del servidor e instancia"));
    EXPECT_EQ(f.TxtUserPassword->text(), QString());

    // Typing a key replaces the selected placeholder; emptying the box brings it back.
    mostrar(f);
    f.TxtDbName->setFocus();
    tecla(f.TxtDbName, Qt::Key_E, QStringLiteral("E"));
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("E"));
    tecla(f.TxtDbName, Qt::Key_Backspace);
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("ingrese el nombre de la base de datos"));
    EXPECT_EQ(f.TxtDbName->selectedText(), QStringLiteral("ingrese el nombre de la base de datos"));

    // The user box gets its placeholder when it takes the focus, not on change.
    f.TxtUserId->setText(QString());
    EXPECT_EQ(f.TxtUserId->text(), QString());
    f.TxtUserId->setFocus();
    // Processing events delivers the focus-in that puts the placeholder back.
    QApplication::processEvents();
    EXPECT_EQ(f.TxtUserId->text(), QStringLiteral("Ingrese el usuario"));
}

// The hints can be read whole in their boxes, and the dialog stays above the
// start-up's wait window (which stays on top) instead of under it.
TEST_F(FrmAccesoTest, LasPistasSeLeenEnterasYElDialogoQuedaSobreLaEspera)
{
    frmAcceso f(*p.ctx);
    EXPECT_TRUE(f.windowFlags() & Qt::WindowStaysOnTopHint);
    for (QLineEdit* caja : {f.TxtUserId, f.TxtDbName, f.TxtServidor}) {
        SCOPED_TRACE(caja->objectName().toStdString());
        // The cursor at 0 with the whole hint selected shows the hint from its start, and the
        // first key typed replaces it.
        EXPECT_EQ(caja->cursorPosition(), 0);
        EXPECT_EQ(caja->selectedText(), caja->text());
        const int ancho = QFontMetrics(caja->font()).horizontalAdvance(caja->text());
        EXPECT_LE(ancho, caja->width() - 6) << "the hint is wider than its box";
    }
}

TEST_F(FrmAccesoTest, EnterRecorreLasCajasHastaConectarSinPulsarlo)
{
    // A one-entry BASES.TXT, so the form has a base listed.
    registro(QStringLiteral("A / S,A,A,x,s\r\n"));
    frmAcceso f(*p.ctx);
    mostrar(f);
    f.TxtUserId->setFocus();
    QWidget* esperado[] = {f.TxtUserPassword, f.TxtDbName, f.TxtServidor, f.bcAceptar};
    for (QWidget* w : esperado) {
        // Each Return goes to whichever widget has the focus now and moves the focus one box on;
        // Conectar is reached but not pressed.
        tecla(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), w);
    }
    EXPECT_FALSE(f.Aceptar);
    EXPECT_TRUE(f.isVisible());
    // On the focused button Enter presses it.
    tecla(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(f.Aceptar);
    EXPECT_FALSE(f.isVisible());
}

// The keyboard's place shows: "Conectar" with the focus is drawn otherwise than
// without it.
TEST_F(FrmAccesoTest, ElFocoEnConectarSeVe)
{
    frmAcceso f(*p.ctx);
    mostrar(f);
    f.bcAceptar->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(f.bcAceptar->hasFocus());
    const QImage conFoco = f.bcAceptar->grab().toImage();
    f.bcCancelar->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_FALSE(f.bcAceptar->hasFocus());
    EXPECT_NE(f.bcAceptar->grab().toImage(), conFoco);
}

TEST_F(FrmAccesoTest, ConectarGuardaLoEscritoYEscCancela)
{
    registro(QStringLiteral("A / S,A,A,x,s\r\n"));
    frmAcceso f(*p.ctx);
    mostrar(f);
    f.TxtUserPassword->setText(QStringLiteral(" clave "));
    f.bcAceptar->click();
    EXPECT_TRUE(f.Aceptar);
    // The user box still holds its placeholder, and that text is stored as the user. The password
    // keeps its spaces.
    EXPECT_EQ(p.ctx->globales.UsuarioActual, QStringLiteral("Ingrese el usuario"));
    EXPECT_EQ(p.ctx->globales.ClaveActual, QStringLiteral(" clave "));
    // With BASES.TXT present no registration happens, unlike the last test, where no file exists.
    EXPECT_FALSE(f.huboRegistro());

    // Closing by the platform leaves Aceptar as it was; Esc presses Cancelar.
    mostrar(f);
    // Closing leaves Aceptar true from the earlier click.
    f.close();
    EXPECT_TRUE(f.Aceptar);
    mostrar(f);
    tecla(f.TxtServidor, Qt::Key_Escape);
    EXPECT_FALSE(f.Aceptar);
    EXPECT_FALSE(f.isVisible());
}

TEST_F(FrmAccesoTest, DobleClicCopiaYAceptaConUsuarioYClaveVacios)
{
    // Two entries; the first one's server S1 fills TxtServidor, and its s1:2000 sets the port to
    // 2000.
    registro(QStringLiteral("A / S1,BaseA,A,x,s1:2000\r\nB / S2,BaseB,B,x,s2\r\n"));
    frmAcceso f(*p.ctx);
    ASSERT_EQ(f.lstBases->count(), 2);
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("S1"));
    f.TxtUserId->setText(QStringLiteral("ana"));
    f.TxtUserPassword->setText(QStringLiteral("secreto"));
    f.lstBases->setCurrentRow(1);
    EXPECT_EQ(f.TxtDbName->text(), QStringLiteral("BaseB"));
    // The user is typed again after the row change, so the empty user stored afterwards comes from
    // the double-click itself.
    f.TxtUserId->setText(QStringLiteral("ana"));
    emit f.lstBases->itemDoubleClicked(f.lstBases->item(1));
    EXPECT_TRUE(f.Aceptar);
    EXPECT_EQ(p.ctx->globales.UsuarioActual, QString());
    EXPECT_EQ(p.ctx->globales.ClaveActual, QString());
    // The double-click copies the entry's s2 into the server box. s2 names no port, so the 2000
    // from the first entry stays.
    EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("s2"));
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("2000"));
}

TEST_F(FrmAccesoTest, LaSegundaVezConservaListaYPuerto)
{
    registro(QStringLiteral("A / S1,BaseA,A,x,s1:2000\r\n"));
    DialogoAccesoQt dialogo(*p.ctx);
    DatosAcceso iniciales{QStringLiteral("Empresa"), QStringLiteral("srv01:1433"), QStringLiteral("ana"),
                          QStringLiteral("secreto"), 0};

    // The timer fires while pedir waits for the form and clicks Cancelar, so pedir returns no
    // value.
    QTimer::singleShot(0, [&] { dialogo.formulario().bcCancelar->click(); });
    EXPECT_FALSE(dialogo.pedir(iniciales).has_value());
    frmAcceso& f = dialogo.formulario();
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("2000"));
    // The changed port must survive the second showing.
    f.TxtPuerto->setText(QStringLiteral("5000"));

    // The file changes: the second showing does not load again.
    registro(QString());
    // The list still has its one entry although the file is now empty, and the server box shows
    // the initial data's server. Nothing is typed, so the answer carries the initial values
    // unchanged.
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(f.lstBases->count(), 1);
        EXPECT_EQ(f.TxtServidor->text(), QStringLiteral("srv01:1433"));
        f.bcAceptar->click();
    });
    const auto respuesta = dialogo.pedir(iniciales);
    ASSERT_TRUE(respuesta.has_value());
    EXPECT_EQ(respuesta->datos.servidor, QStringLiteral("srv01:1433"));
    EXPECT_EQ(respuesta->datos.baseDatos, QStringLiteral("Empresa"));
    EXPECT_EQ(respuesta->datos.usuario, QStringLiteral("ana"));
    EXPECT_EQ(respuesta->datos.clave, QStringLiteral("secreto"));
    EXPECT_FALSE(respuesta->huboRegistro);
    EXPECT_EQ(f.TxtPuerto->text(), QStringLiteral("5000"));
    EXPECT_EQ(&f, &dialogo.formulario());

    const QString captura = qEnvironmentVariable("COTIZACION_CAPTURA_ACCESO");
    // Only when COTIZACION_CAPTURA_ACCESO is set, the form is filled with sample values and a
    // picture of it is saved to that path.
    if (!captura.isEmpty()) {
        f.TxtUserId->setText(QStringLiteral("ana"));
        f.TxtUserPassword->setText(QStringLiteral("secreto"));
        f.TxtDbName->setText(QStringLiteral("Empresa"));
        f.TxtServidor->setText(QStringLiteral("SRV01"));
        f.show();
        QApplication::processEvents();
        f.grab().save(captura);
    }
}

TEST_F(FrmAccesoTest, ConectarSinRegistroRegistraAntesDeOcultarse)
{
    // No BASES.TXT is written, so pressing Conectar registers before the form hides. The operator
    // stub records exactly one message, which names the server but not the password, while the
    // password still reaches ClaveActual.
    frmAcceso f(*p.ctx);
    f.TxtServidor->setText(QStringLiteral("127.0.0.1"));
    f.TxtDbName->setText(QStringLiteral("EMPRESA"));
    f.TxtUserId->setText(QStringLiteral("ana"));
    f.TxtUserPassword->setText(QStringLiteral("clave-muy-secreta"));
    f.bcAceptar->click();
    EXPECT_TRUE(f.Aceptar);
    EXPECT_TRUE(f.huboRegistro());
    ASSERT_EQ(p.operador->cajas.size(), 1u);
    EXPECT_TRUE(p.operador->cajas[0].texto.startsWith(QStringLiteral("NO SE PUDO CONECTAR AL SERVIDOR 127.0.0.1 ")));
    EXPECT_FALSE(p.operador->cajas[0].texto.contains(QStringLiteral("clave-muy-secreta")));
    EXPECT_EQ(p.ctx->globales.ClaveActual, QStringLiteral("clave-muy-secreta"));
}

}  // namespace
