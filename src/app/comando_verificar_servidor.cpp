// --verificar-servidor "<launch line>": the pre-flight check before the first
// scheduled run. After the start-up (without an access-log row) it prints one
// line per check, OK or a warning, and writes nothing.
#include "app/comandos.h"
#include "app/corrida.h"
#include "app/verificacion_servidor.h"
#include "data/contexto.h"

#include <cstdio>

namespace {

class ComandoVerificarServidor : public ComandoPrograma {
public:
    QString nombre() const override { return QStringLiteral("verificar-servidor"); }
    QStringList uso() const override
    {
        return {QStringLiteral("--verificar-servidor \"@Server=...; @DbName=...; @Usuario=...; @Password=...;\""),
                QStringLiteral("    comprueba la base antes de la primera corrida programada, sin escribir nada")};
    }
    bool sobreLaBase() const override { return true; }
    bool aceptaLineaLanzamiento() const override { return true; }
    int valoresMaximos() const override { return -1; }

    ResultadoComando ejecutar(EntornoComando& e) const override
    {
        if (!e.valores.isEmpty()) {
            return ResultadoComando::fallo(salida::FalloInicio, QStringLiteral("--verificar-servidor"),
                                           QStringLiteral("--verificar-servidor no lleva valores (\"%1\"). Uso: "
                                                          "CotizacionAuto --verificar-servidor [\"<línea de "
                                                          "lanzamiento>\"]")
                                               .arg(e.valores.join(u' ')));
        }
        // A check writes nothing: no access-log row, no line in RIZUD.LOG, not even
        // when the start-up refuses the user.
        e.ctx.escribeRegistroErrores = false;
        iniciarCorrida(e.ctx, e.lineaLanzamiento, false);
        int avisos = 0;
        for (const LineaVerificacion& linea : verificarServidor(e.ctx)) {
            std::fputs(qUtf8Printable(textoLinea(linea) + u'\n'), stdout);
            if (!linea.correcta) { ++avisos; }
        }
        std::fflush(stdout);
        if (avisos == 0) { return ResultadoComando::correcto(); }
        // A check writes nothing, RIZUD.LOG included.
        return {salida::AvisoVerificacion, QStringLiteral("--verificar-servidor"),
                QStringLiteral("--verificar-servidor: %1 aviso(s); vea las líneas AVISO de arriba.").arg(avisos),
                false};
    }
};

}  // namespace

std::unique_ptr<ComandoPrograma> comandoVerificarServidor() { return std::make_unique<ComandoVerificarServidor>(); }
