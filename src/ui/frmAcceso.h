#pragma once
// The access dialog: the registered connections, the boxes for user, password,
// database and server, and the buttons Conectar, Cancelar, Registrar and Crear
// Acceso Directo. One instance for the whole run; "Conectar" and "Cancelar" hide it.
#include "access/control_acceso.h"
#include "access/vista_acceso.h"

#include <QDialog>

class Contexto;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmAcceso : public QDialog, public VistaAcceso {
    Q_OBJECT
public:
    // Creating the dialog loads it: centred, the list filled from BASES.TXT and the
    // placeholders put in the empty boxes.
    explicit frmAcceso(Contexto& ctx, QWidget* parent = nullptr);

    // True when the dialog was last left with "Conectar"; "Cancelar" makes it false
    // and closing the window by other means leaves it as it was.
    bool Aceptar = false;
    // A registration ran since the last call of reiniciarRegistro().
    bool huboRegistro() const { return huboRegistro_; }
    void reiniciarRegistro() { huboRegistro_ = false; }

    // Puts the box's placeholder in it when it is blank or already shows it,
    // selected, so that the first key typed replaces it.
    void MensajeInicial(QLineEdit* ObjTxt);

    ControlAcceso& control() { return control_; }

    // VistaAcceso
    // The server and database boxes read as empty while they show their hint.
    QString texto(CajaAcceso caja) const override;
    void escribir(CajaAcceso caja, const QString& texto) override;
    void llenarLista(const QStringList& entradas) override;
    void seleccionarPrimera() override;
    QString textoLista() const override;

    QLabel* Label1[3];
    QLabel* Label7;
    QLabel* Label8;
    QFrame* framAcceso;
    QLabel *Label2, *Label3, *Label4, *Label5, *Label6;
    QLineEdit* TxtUserId;
    QLineEdit* TxtUserPassword;
    QLineEdit* TxtDbName;
    QLineEdit* TxtServidor;
    QLineEdit* TxtPuerto;
    QComboBox* CboPlataformaDB;
    QListWidget* lstBases;
    QPushButton* CmdRegistrar;
    QPushButton* CmdLineaComando;
    QFrame* Line1;
    QPushButton* bcAceptar;
    QPushButton* bcCancelar;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void construir();
    void bcAceptar_Click();
    void bcCancelar_Click();
    QLineEdit* caja(CajaAcceso c) const;
    QString marcador(const QLineEdit* caja) const;

    Contexto& ctx_;
    ControlAcceso control_;
    bool huboRegistro_ = false;
    bool enMensajeInicial_ = false;
};
