// --version: the program's name and version on standard output.
#include "app/comandos.h"

#include <cstdio>

namespace {

class ComandoVersion : public ComandoPrograma {
public:
    QString nombre() const override { return QStringLiteral("version"); }
    QStringList uso() const override { return {QStringLiteral("--version   el nombre y la versión del programa")}; }

    ResultadoComando ejecutar(EntornoComando&) const override
    {
        std::printf("CotizacionAuto %s\n", COTIZACION_VERSION);
        std::fflush(stdout);
        return ResultadoComando::correcto();
    }
};

}  // namespace

std::unique_ptr<ComandoPrograma> comandoVersion() { return std::make_unique<ComandoVersion>(); }
