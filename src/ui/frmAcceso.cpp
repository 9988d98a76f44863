#include "ui/frmAcceso.h"

#include "access/abrir_archivo.h"
#include "access/acceso_directo.h"
#include "data/contexto.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {

// twips (1/1440 inch) to pixels at the usual 15 twips a pixel.
constexpr int twips(int twips) { return twips / 15; }

void ubicar(QWidget* w, int izquierda, int arriba, int ancho, int alto)
{
    w->setGeometry(twips(izquierda), twips(arriba), twips(ancho), twips(alto));
}

void colores(QWidget* w, const QColor& letra, const QColor& fondo, QPalette::ColorRole rolFondo = QPalette::Window)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, letra);
    p.setColor(QPalette::Text, letra);
    p.setColor(QPalette::ButtonText, letra);
    p.setColor(rolFondo, fondo);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QLabel* etiqueta(QWidget* padre, const char* nombre, const QString& texto, int izq, int arr, int ancho, int alto)
{
    auto* l = new QLabel(texto, padre);
    l->setObjectName(QLatin1String(nombre));
    ubicar(l, izq, arr, ancho, alto);
    return l;
}

QLabel* titulo(QWidget* padre, const QString& texto, const QColor& fondo, int izq, int arr, int ancho, int alto)
{
    QLabel* l = etiqueta(padre, "Label1", texto, izq, arr, ancho, alto);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    colores(l, Qt::white, fondo);
    return l;
}

QLineEdit* cajaTexto(QWidget* padre, const char* nombre, const QString& texto, const QString& ayuda, int izq, int arr,
                     int ancho, int alto)
{
    auto* t = new QLineEdit(texto, padre);
    t->setObjectName(QLatin1String(nombre));
    t->setToolTip(ayuda);
    ubicar(t, izq, arr, ancho, alto);
    colores(t, Qt::black, Qt::white, QPalette::Base);
    return t;
}

QPushButton* boton(QWidget* padre, const char* nombre, const QString& texto, int izq, int arr, int ancho, int alto)
{
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    ubicar(b, izq, arr, ancho, alto);
    // No default button: Enter never presses a button that has not the focus.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

bool esEnter(const QKeyEvent* e) { return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter; }

// Selects the box's text from position 0 for the length of the trimmed text, the
// cursor left at the start: a hint wider than the box then shows its beginning.
void seleccionarDesdeElPrincipio(QLineEdit* caja)
{
    const int largo = static_cast<int>(caja->text().trimmed().size());
    caja->setSelection(largo, -largo);
}

}  // namespace

frmAcceso::frmAcceso(Contexto& ctx, QWidget* parent) : QDialog(parent), ctx_(ctx), control_(ctx, *this)
{
    construir();

    // Load: centred on the screen, the list filled, the placeholders put in place.
    if (const QScreen* pantalla = QGuiApplication::primaryScreen()) {
        const QRect r = pantalla->geometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
    control_.llenarlist();
    for (QLineEdit* t : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) { MensajeInicial(t); }
}

void frmAcceso::construir()
{
    setObjectName(QStringLiteral("frmAcceso"));
    setWindowTitle(QStringLiteral("Control de Acceso"));
    // No border, no title bar (the black strip is its title) and no task-bar entry.
    // The start-up's wait window stays on top while the dialog is up: the dialog
    // must stay above it, or the wait window would cover its boxes.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setModal(true);
    setFixedSize(twips(8685), twips(4695));
    // Where "MS Sans Serif" is missing, the narrow Liberation Sans rather than the
    // system's default, so that the hints fit their boxes.
    QFont fuente;
    fuente.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")});
    fuente.setPointSizeF(8.25);
    setFont(fuente);

    Label1[2] = titulo(this, QStringLiteral("Control de Acceso"), Qt::black, 0, 0, 8775, 375);
    Label1[2]->setAlignment(Qt::AlignCenter);

    const QString producto =
        ctx_.aplicacion.NombreProducto.isEmpty() ? QCoreApplication::applicationName() : ctx_.aplicacion.NombreProducto;
    Label7 = etiqueta(this, "Label7", producto, 0, 360, 8775, 735);
    QFont grande(QStringLiteral("Tahoma"));
    grande.setPointSize(24);
    grande.setBold(true);
    Label7->setFont(grande);
    Label7->setAlignment(Qt::AlignCenter);

    Label8 = etiqueta(this, "Label8", ctx_.aplicacion.DireccionWeb, 0, 900, 8775, 255);
    QFont enlace = Label8->font();
    enlace.setUnderline(true);
    Label8->setFont(enlace);
    Label8->setAlignment(Qt::AlignCenter);
    QPalette azul = Label8->palette();
    azul.setColor(QPalette::WindowText, Qt::blue);
    Label8->setPalette(azul);
    if (!ctx_.aplicacion.DireccionWeb.isEmpty()) { Label8->setCursor(Qt::PointingHandCursor); }
    Label8->installEventFilter(this);

    Label1[0] = titulo(this, QStringLiteral("AUTENTICACION"), Qt::blue, 240, 1200, 4575, 255);

    framAcceso = new QFrame(this);
    framAcceso->setObjectName(QStringLiteral("framAcceso"));
    framAcceso->setFrameShape(QFrame::NoFrame);
    ubicar(framAcceso, 120, 1440, 4695, 2340);

    Label2 = etiqueta(framAcceso, "Label2", QStringLiteral("Usuario"), 240, 240, 975, 255);
    TxtUserId = cajaTexto(framAcceso, "TxtUserId", QStringLiteral(" "), QStringLiteral("Ingrese el nombre de usuario"),
                          1440, 240, 3135, 285);
    Label3 = etiqueta(framAcceso, "Label3", QStringLiteral("Contraseña"), 240, 600, 975, 255);
    TxtUserPassword = cajaTexto(framAcceso, "TxtUserPassword", QString(), QStringLiteral("Ingrese la contraseña"), 1440,
                                600, 3135, 285);
    TxtUserPassword->setEchoMode(QLineEdit::Password);
    TxtUserPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));  // "*"
    Label4 = etiqueta(framAcceso, "Label4", QStringLiteral("Base de datos"), 240, 960, 1215, 255);
    TxtDbName = cajaTexto(framAcceso, "TxtDbName", QString(), QStringLiteral("ingrese el nombre de la base de datos"),
                          1440, 960, 3135, 285);
    Label5 = etiqueta(framAcceso, "Label5", QStringLiteral("Servidor"), 240, 1320, 975, 255);
    TxtServidor = cajaTexto(framAcceso, "TxtServidor", QString(),
                            QStringLiteral("ingrese el nombre del servidor e instancia"), 1440, 1320, 3135, 285);
    Label6 = etiqueta(framAcceso, "Label6", QStringLiteral("Plataforma"), 240, 1920, 975, 255);
    CboPlataformaDB = new QComboBox(framAcceso);
    CboPlataformaDB->setObjectName(QStringLiteral("CboPlataformaDB"));
    CboPlataformaDB->addItems({QStringLiteral("SQL Server"), QStringLiteral("ORACLE")});
    ubicar(CboPlataformaDB, 1425, 1890, 2190, 315);
    TxtPuerto = cajaTexto(framAcceso, "TxtPuerto", QStringLiteral("1433"), QStringLiteral("Ingrese el Puerto "), 3840,
                          1920, 735, 285);

    Label1[1] = titulo(this, QStringLiteral("Conexiones registradas"), Qt::blue, 5040, 1200, 3375, 255);
    lstBases = new QListWidget(this);
    lstBases->setObjectName(QStringLiteral("lstBases"));
    ubicar(lstBases, 5040, 1440, 3375, 1980);
    lstBases->installEventFilter(this);

    CmdRegistrar = boton(this, "CmdRegistrar", QStringLiteral("Registrar"), 5040, 3480, 1095, 255);
    CmdLineaComando = boton(this, "CmdLineaComando", QStringLiteral("Crear Acceso Directo"), 6360, 3480, 1950, 255);

    Line1 = new QFrame(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setGeometry(twips(240), twips(3960), twips(8400 - 240), 1);

    bcAceptar = boton(this, "bcAceptar", QStringLiteral("Conectar"), 2527, 4200, 1590, 375);
    bcCancelar = boton(this, "bcCancelar", QStringLiteral("Cancelar"), 4567, 4200, 1590, 372);
    for (QPushButton* b : {bcAceptar, bcCancelar}) {
        QFont negrita = b->font();
        negrita.setBold(true);
        b->setFont(negrita);
    }
    QPalette cara = bcAceptar->palette();
    cara.setColor(QPalette::Button, Qt::white);
    bcAceptar->setPalette(cara);
    // The style draws a focused push button like any other here: the keyboard's
    // place (where Enter walks to) gets a frame of the selection colour.
    setStyleSheet(
        QStringLiteral("QPushButton:focus { border: 2px solid palette(highlight); border-radius: 3px; "
                       "background: palette(button); padding: 2px; }"));

    // Focus order by the tab indexes: the boxes, the platform, the two main
    // buttons, the list, Registrar, the port, the shortcut.
    const QList<QWidget*> orden{TxtUserId,  TxtUserPassword, TxtDbName,    TxtServidor, CboPlataformaDB, bcAceptar,
                                bcCancelar, lstBases,        CmdRegistrar, TxtPuerto,   CmdLineaComando};
    for (qsizetype i = 1; i < orden.size(); ++i) { setTabOrder(orden[i - 1], orden[i]); }

    for (QLineEdit* t : {TxtUserId, TxtUserPassword, TxtDbName, TxtServidor}) { t->installEventFilter(this); }
    for (QLineEdit* t : {TxtDbName, TxtServidor, TxtUserPassword}) {
        connect(t, &QLineEdit::textChanged, this, [this, t] { MensajeInicial(t); });
    }
    connect(lstBases, &QListWidget::currentRowChanged, this, [this](int fila) {
        if (fila >= 0) { control_.AsignarDatosBase(); }
    });
    connect(lstBases, &QListWidget::itemDoubleClicked, this, [this] {
        control_.AsignarDatosBase();
        bcAceptar_Click();
    });
    connect(bcAceptar, &QPushButton::clicked, this, &frmAcceso::bcAceptar_Click);
    connect(bcCancelar, &QPushButton::clicked, this, &frmAcceso::bcCancelar_Click);
    connect(CmdRegistrar, &QPushButton::clicked, this, [this] {
        huboRegistro_ = true;
        control_.Registrar();
    });
    connect(CmdLineaComando, &QPushButton::clicked, this, [this] { crearAccesoDirecto(ctx_); });
}

QString frmAcceso::marcador(const QLineEdit* caja) const
{
    if (caja == TxtUserId) { return QStringLiteral("Ingrese el usuario"); }
    if (caja == TxtDbName) { return QStringLiteral("ingrese el nombre de la base de datos"); }
    if (caja == TxtServidor) { return QStringLiteral("ingrese el nombre del servidor e instancia"); }
    return QString();
}

void frmAcceso::MensajeInicial(QLineEdit* ObjTxt)
{
    if (enMensajeInicial_) { return; }
    const QString marcador = this->marcador(ObjTxt);
    if (!ObjTxt->text().trimmed().isEmpty() && ObjTxt->text() != marcador) { return; }
    enMensajeInicial_ = true;
    ObjTxt->setText(marcador);
    enMensajeInicial_ = false;
    // Colour value 2 (red 2): practically black, so the placeholder reads as text.
    QPalette p = ObjTxt->palette();
    p.setColor(QPalette::Text, QColor(2, 0, 0));
    ObjTxt->setPalette(p);
    seleccionarDesdeElPrincipio(ObjTxt);
    ObjTxt->update();
}

bool frmAcceso::eventFilter(QObject* objeto, QEvent* evento)
{
    if (evento->type() == QEvent::FocusIn && objeto == TxtUserId) {
        MensajeInicial(TxtUserId);
    } else if (evento->type() == QEvent::FocusIn) {
        // A placeholder stays selected until the box is used, as the platform's
        // boxes keep their selection while they have not the focus.
        auto* caja = qobject_cast<QLineEdit*>(objeto);
        if (caja && !marcador(caja).isEmpty() && caja->text() == marcador(caja) &&
            static_cast<QFocusEvent*>(evento)->reason() != Qt::MouseFocusReason) {
            seleccionarDesdeElPrincipio(caja);
        }
    } else if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (objeto == lstBases) {
            control_.AsignarDatosBase();
        } else if (esEnter(tecla)) {
            // Enter walks the four boxes and ends on "Conectar" without pressing it.
            QWidget* siguiente = objeto == TxtUserId         ? static_cast<QWidget*>(TxtUserPassword)
                                 : objeto == TxtUserPassword ? static_cast<QWidget*>(TxtDbName)
                                 : objeto == TxtDbName       ? static_cast<QWidget*>(TxtServidor)
                                 : objeto == TxtServidor     ? static_cast<QWidget*>(bcAceptar)
                                                             : nullptr;
            if (siguiente) {
                siguiente->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    } else if (evento->type() == QEvent::MouseButtonRelease && objeto == Label8) {
        if (!ctx_.aplicacion.DireccionWeb.isEmpty()) { AbrirArchivo(ctx_, ctx_.aplicacion.DireccionWeb, true); }
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void frmAcceso::keyPressEvent(QKeyEvent* evento)
{
    if (evento->key() == Qt::Key_Escape) {
        bcCancelar->click();
        return;
    }
    // Enter presses the button that has the focus, as the platform's buttons do.
    if (esEnter(evento)) {
        if (auto* b = qobject_cast<QPushButton*>(focusWidget())) { b->click(); }
        return;
    }
    QDialog::keyPressEvent(evento);
}

void frmAcceso::bcAceptar_Click()
{
    // Stored as typed: a placeholder still in the box is taken as the text.
    ctx_.globales.UsuarioActual = TxtUserId->text();
    ctx_.globales.ClaveActual = TxtUserPassword->text();
    Aceptar = true;
    if (control_.RegistrarBases()) { huboRegistro_ = true; }
    done(QDialog::Accepted);  // hides it; the start-up's modal show returns
}

void frmAcceso::bcCancelar_Click()
{
    Aceptar = false;
    done(QDialog::Rejected);
}

QLineEdit* frmAcceso::caja(CajaAcceso c) const
{
    switch (c) {
        case CajaAcceso::Usuario:
            return TxtUserId;
        case CajaAcceso::Clave:
            return TxtUserPassword;
        case CajaAcceso::BaseDatos:
            return TxtDbName;
        case CajaAcceso::Servidor:
            return TxtServidor;
        case CajaAcceso::Puerto:
            return TxtPuerto;
    }
    return TxtUserId;
}

QString frmAcceso::texto(CajaAcceso c) const
{
    // The server and database boxes show their hint when empty: the hint is no
    // server or database name (the embedded database has no server).
    const QLineEdit* t = caja(c);
    if ((t == TxtServidor || t == TxtDbName) && t->text() == marcador(t)) { return QString(); }
    return t->text();
}

void frmAcceso::escribir(CajaAcceso c, const QString& texto) { caja(c)->setText(texto); }

void frmAcceso::llenarLista(const QStringList& entradas)
{
    const QSignalBlocker bloqueo(lstBases);
    lstBases->clear();
    lstBases->addItems(entradas);
}

void frmAcceso::seleccionarPrimera()
{
    const QSignalBlocker bloqueo(lstBases);
    lstBases->setCurrentRow(0);
}

QString frmAcceso::textoLista() const
{
    const QListWidgetItem* item = lstBases->currentItem();
    return item ? item->text() : QString();
}
