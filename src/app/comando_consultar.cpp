// --consultar "<launch line>": a dry run. After the start-up (without an
// access-log row) it asks the service and says what a recording would do now.
#include "app/comandos.h"
#include "app/consulta_sin_grabar.h"
#include "app/corrida.h"
#include "data/contexto.h"

namespace {

class ComandoConsultar : public ComandoPrograma {
public:
    QString nombre() const override { return QStringLiteral("consultar"); }
    QStringList uso() const override
    {
        return {QStringLiteral("--consultar \"@DbName=...;\""),
                QStringLiteral("    consulta el servicio y dice qué haría una grabación ahora, sin escribir nada")};
    }
    bool sobreLaBase() const override { return true; }
    bool aceptaLineaLanzamiento() const override { return true; }
    int valoresMaximos() const override { return -1; }

    ResultadoComando ejecutar(EntornoComando& e) const override
    {
        if (!e.valores.isEmpty()) {
            return ResultadoComando::fallo(salida::FalloInicio, QStringLiteral("--consultar"),
                                           QStringLiteral("--consultar no lleva valores (\"%1\"). Uso: CotizacionAuto "
                                                          "--consultar [\"<línea de lanzamiento>\"]")
                                               .arg(e.valores.join(u' ')));
        }
        // The dry run writes nothing: no access-log row, no line in RIZUD.LOG, not
        // even when the start-up refuses the user.
        e.ctx.escribeRegistroErrores = false;
        iniciarCorrida(e.ctx, e.lineaLanzamiento, false);
        return consultarSinGrabar(e.ctx, e.web, e.lineaDelEntorno);
    }
};

}  // namespace

std::unique_ptr<ComandoPrograma> comandoConsultar() { return std::make_unique<ComandoConsultar>(); }
