// The run without an option, what the suite's launchers start: the start-up,
// then the unattended recording when the launch line's @ParametroAdicional is not
// empty, else the rate window.
#include "app/comandos.h"
#include "app/corrida.h"
#include "app/interfaz_usuario.h"
#include "data/contexto.h"
#include "platform/operador.h"

namespace {

class ComandoCorrida : public ComandoPrograma {
public:
    QString nombre() const override { return QString(); }
    QStringList uso() const override
    {
        return {
            QStringLiteral("[\"@Clave=valor; ...\"]   ventana con las cotizaciones del día"),
            QStringLiteral("\"... @ParametroAdicional=AUTO;\"   graba sin ventana (para un programador de tareas)")};
    }
    // The launch line's own words: the start-up reads them.
    int valoresMaximos() const override { return -1; }

    ResultadoComando ejecutar(EntornoComando& e) const override
    {
        iniciarCorrida(e.ctx, e.lineaLanzamiento);
        if (!e.ctx.globales.ParametroAdicional.isEmpty()) { return ejecutarDesatendido(e); }
        if (!e.ctx.operador().interactivo() || !e.interfaz) {
            const QString texto =
                e.programaConVentanas
                    ? QStringLiteral(
                          "No hay pantalla para mostrar la ventana de cotizaciones. Para grabar la cotización "
                          "sin ventana, ejecute el programa con @ParametroAdicional=<valor>;")
                    : QStringLiteral(
                          "cotizacion-auto no tiene ventanas: la ventana de cotizaciones la muestra "
                          "CotizacionAuto. Para grabar la cotización sin ventana, ejecute el programa con "
                          "@ParametroAdicional=<valor>;");
            return ResultadoComando::fallo(salida::SinPantalla, QStringLiteral("frmCotizacionAuto"), texto);
        }
        return ResultadoComando::conEstado(e.interfaz->ejecutarVentana(e.ctx, e.web));
    }
};

}  // namespace

std::unique_ptr<ComandoPrograma> comandoCorrida() { return std::make_unique<ComandoCorrida>(); }
