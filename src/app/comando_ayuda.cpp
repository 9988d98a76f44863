// --help: how to call the program, its launch keys, settings, files and exit statuses.
#include "app/ayuda.h"
#include "app/ayuda_ajustes.h"
#include "app/comandos.h"
#include "data/contexto.h"

#include <cstdio>

namespace {

class ComandoAyuda : public ComandoPrograma {
public:
    QString nombre() const override { return QStringLiteral("help"); }
    QStringList uso() const override { return {QStringLiteral("--help   esta ayuda")}; }

    ResultadoComando ejecutar(EntornoComando& e) const override
    {
        QString texto = textoAyuda();
        // With no ClaveCifrado, the help ends with the built-in-key warning after a blank line.
        if (e.ctx.aplicacion.ClaveCifrado.isEmpty()) { texto += u'\n' + avisoClaveCifradoIncorporada() + u'\n'; }
        std::fputs(qUtf8Printable(texto), stdout);
        // Flushing puts the whole text out before the command returns its status.
        std::fflush(stdout);
        return ResultadoComando::correcto();
    }
};

}  // namespace

std::unique_ptr<ComandoPrograma> comandoAyuda() { return std::make_unique<ComandoAyuda>(); }
