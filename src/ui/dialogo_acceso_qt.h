#pragma once
// The start-up's access dialog on a display: frmAcceso, created and loaded on first
// use and kept for the rest of the run (its list, port and found entry stay).
#include "startup/dialogo_acceso.h"

#include <memory>

class Contexto;
class frmAcceso;

class DialogoAccesoQt : public DialogoAcceso {
public:
    explicit DialogoAccesoQt(Contexto& ctx);
    ~DialogoAccesoQt() override;

    // Writes the four boxes and the platform, shows the dialog modally and, when it
    // was left with "Conectar", returns the server and database boxes with the user
    // and password that "Conectar" stored in the session globals.
    std::optional<RespuestaAcceso> pedir(const DatosAcceso& iniciales) override;

    // The dialog itself (created on first use).
    frmAcceso& formulario();

private:
    Contexto& ctx_;
    std::unique_ptr<frmAcceso> formulario_;
};
