#pragma once
// The start-up's view of the access dialog: plain texts in, the accepted texts or
// "not accepted" out. The Qt dialog implements it in the user-interface library
// (which main() loads only when a display can be reached) and the program context
// holds it; tests set a scripted one; without a display nothing can be shown, so
// the answer is always "not accepted".
#include <QString>
#include <optional>

class Contexto;

struct DatosAcceso {
    QString baseDatos;   // TxtDbName
    QString servidor;    // TxtServidor
    QString usuario;     // TxtUserId
    QString clave;       // TxtUserPassword
    int plataforma = 0;  // index in CboPlataformaDB; 0 = its first entry
};

struct RespuestaAcceso {
    DatosAcceso datos;          // the boxes' texts as "Conectar" left them
    bool huboRegistro = false;  // a registration ran during this showing
};

class DialogoAcceso {
public:
    virtual ~DialogoAcceso() = default;
    // Shows the dialog modally with its boxes filled from `iniciales`; the texts
    // accepted with "Conectar", or nullopt when it was left without Conectar.
    virtual std::optional<RespuestaAcceso> pedir(const DatosAcceso& iniciales) = 0;
};

// Without a display: nobody can answer, so the dialog counts as left.
class DialogoAccesoSinPantalla : public DialogoAcceso {
public:
    std::optional<RespuestaAcceso> pedir(const DatosAcceso&) override { return std::nullopt; }
};

// The dialog the start-up shows: the one set in the program context for this run,
// otherwise (no display, no dialog in the user-interface library) the stand-in.
DialogoAcceso& dialogoAccesoDe(Contexto& ctx);
