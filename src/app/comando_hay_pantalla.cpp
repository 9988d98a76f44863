// --hay-pantalla: answers by its exit status alone whether a display answers (0)
// or not (SinPantalla), with the program's own check, for scripts that choose
// between the window and the unattended run. It needs nothing else, so it runs
// before the program makes its Qt application.
#include "app/comandos.h"
#include "platform/pantalla.h"

namespace {

class ComandoHayPantalla : public ComandoPrograma {
public:
    QString nombre() const override { return QStringLiteral("hay-pantalla"); }
    QStringList uso() const override
    {
        return {QStringLiteral("--hay-pantalla   termina con 0 si hay una pantalla que responde, con 2 si no")};
    }
    bool sinContexto() const override { return true; }
    ResultadoComando ejecutarSinContexto() const override
    {
        return ResultadoComando::conEstado(hayPantalla() ? salida::Correcta : salida::SinPantalla);
    }
    ResultadoComando ejecutar(EntornoComando&) const override { return ejecutarSinContexto(); }
};

}  // namespace

std::unique_ptr<ComandoPrograma> comandoHayPantalla() { return std::make_unique<ComandoHayPantalla>(); }
