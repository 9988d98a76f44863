/*
 * Shows the access dialog and reads back its answer. The frmAcceso form is built on the first call
 * and reused on every later one, so the registered list and the port box keep their state between
 * attempts.
 */
#include "ui/dialogo_acceso_qt.h"

#include "data/contexto.h"
#include "ui/frmAcceso.h"

#include <QComboBox>
#include <QLineEdit>

DialogoAccesoQt::DialogoAccesoQt(Contexto& ctx) : ctx_(ctx) {}

DialogoAccesoQt::~DialogoAccesoQt() = default;

frmAcceso& DialogoAccesoQt::formulario()
{
    if (!formulario_) { formulario_ = std::make_unique<frmAcceso>(ctx_); }
    return *formulario_;
}

std::optional<RespuestaAcceso> DialogoAccesoQt::pedir(const DatosAcceso& iniciales)
{
    frmAcceso& f = formulario();
    f.TxtServidor->setText(iniciales.servidor);
    f.TxtDbName->setText(iniciales.baseDatos);
    f.TxtUserId->setText(iniciales.usuario);
    f.TxtUserPassword->setText(iniciales.clave);
    f.CboPlataformaDB->setCurrentIndex(iniciales.plataforma);
    // Clears the flag so that huboRegistro reports only a registration made during this showing.
    f.reiniciarRegistro();
    f.TxtUserId->setFocus(Qt::OtherFocusReason);
    f.exec();
    // A cancelled dialog gives nullopt, and the caller sees no data.
    if (!f.Aceptar) { return std::nullopt; }

    RespuestaAcceso r;
    r.datos.servidor = f.TxtServidor->text();
    r.datos.baseDatos = f.TxtDbName->text();
    // The user and password as "Conectar" took them: a registration may have
    // emptied the boxes since.
    r.datos.usuario = ctx_.globales.UsuarioActual;
    r.datos.clave = ctx_.globales.ClaveActual;
    r.datos.plataforma = f.CboPlataformaDB->currentIndex();
    r.huboRegistro = f.huboRegistro();
    return r;
}
