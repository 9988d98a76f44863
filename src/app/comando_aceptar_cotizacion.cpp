// --aceptar-cotizacion "dolar=2121.5" "... @ParametroAdicional=AUTO;": the
// unattended recording once, recording the held prices that the administrator
// reviewed, and only those: a price the service gives differently now is held again.
#include "app/comandos.h"
#include "app/corrida.h"
#include "app/cotizacion_manual.h"
#include "data/contexto.h"

namespace {

// Shown for a wrong number of values or for a list that holds no price.
const QString Uso = QStringLiteral(
    "Uso: CotizacionAuto --aceptar-cotizacion \"dolar=...; euro=...; real=...\" [\"<línea de lanzamiento>\"], "
    "con los precios retenidos que se revisaron, como los da el mensaje de la retención");

class ComandoAceptarCotizacion : public ComandoPrograma {
public:
    QString nombre() const override { return QStringLiteral("aceptar-cotizacion"); }
    QStringList uso() const override
    {
        return {QStringLiteral("--aceptar-cotizacion \"dolar=2121.5\" \"... @ParametroAdicional=AUTO;\""),
                QStringLiteral("    graba una vez los precios retenidos (estado 6) que se revisaron, si el servicio "
                               "los sigue dando")};
    }
    bool aceptaLineaLanzamiento() const override { return true; }
    // -1 leaves the count to ejecutar, which answers a wrong count with Uso.
    int valoresMaximos() const override { return -1; }

    ResultadoComando ejecutar(EntornoComando& e) const override
    {
        const QString rutina = OpcionAceptarCotizacion;
        // Exactly one value is expected: the whole price list in a single argument.
        if (e.valores.size() != 1) { return ResultadoComando::fallo(salida::FalloInicio, rutina, Uso); }
        PreciosPorMoneda aceptados;
        try {
            aceptados = leerPreciosPorMoneda(rutina, e.valores.front());
        } catch (const ErrorEjecucion& error) {
            // A list that cannot be parsed ends as a start-up failure, saying that nothing was
            // recorded.
            return ResultadoComando::fallo(salida::FalloInicio, rutina,
                                           error.descripcion() + QStringLiteral(". No se grabó nada."));
        }
        // A list that parses but sets no price is treated as a wrong call.
        if (aceptados == PreciosPorMoneda{}) { return ResultadoComando::fallo(salida::FalloInicio, rutina, Uso); }
        // The price list is checked before the start-up runs, so a malformed list fails earlier.
        iniciarCorrida(e.ctx, e.lineaLanzamiento);
        // This check needs the start-up first, because ParametroAdicional comes from the launch
        // line.
        if (e.ctx.globales.ParametroAdicional.isEmpty()) {
            // The window asks about each held price itself; the option is for a scheduler's line.
            return ResultadoComando::fallo(salida::FalloInicio, rutina,
                                           QStringLiteral("%1 es para la grabación sin ventana: la línea de "
                                                          "lanzamiento lleva @ParametroAdicional=<valor>;")
                                               .arg(OpcionAceptarCotizacion));
        }
        // Only the prices the administrator accepted are passed on to the unattended recording.
        return ejecutarDesatendido(e, aceptados);
    }
};

}  // namespace

std::unique_ptr<ComandoPrograma> comandoAceptarCotizacion() { return std::make_unique<ComandoAceptarCotizacion>(); }
