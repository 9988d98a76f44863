// --aceptar-cotizacion "... @ParametroAdicional=AUTO;": the unattended recording
// once with the price checks off, after the administrator reviewed a held price.
#include "app/comandos.h"
#include "app/corrida.h"
#include "data/contexto.h"

namespace {

class ComandoAceptarCotizacion : public ComandoPrograma {
public:
    QString nombre() const override { return QStringLiteral("aceptar-cotizacion"); }
    QStringList uso() const override
    {
        return {QStringLiteral("--aceptar-cotizacion \"... @ParametroAdicional=AUTO;\"   graba una vez lo que da el"),
                QStringLiteral("                                servicio aunque los controles de precio lo retengan "
                               "(estado 6)")};
    }
    bool aceptaLineaLanzamiento() const override { return true; }
    // Every word after the option is the launch line.
    int valoresMaximos() const override { return -1; }

    ResultadoComando ejecutar(EntornoComando& e) const override
    {
        const QString linea = (e.valores + QStringList{e.lineaLanzamiento}).join(u' ').trimmed();
        if (linea.isEmpty()) {
            return ResultadoComando::fallo(
                salida::FalloInicio, QStringLiteral("CotizacionAuto"),
                OpcionAceptarCotizacion +
                    QStringLiteral(" va seguida de la línea de lanzamiento de la grabación sin ventana."));
        }
        iniciarCorrida(e.ctx, linea);
        if (e.ctx.globales.ParametroAdicional.isEmpty()) {
            // The window asks about each held price itself; the option is for a scheduler's line.
            return ResultadoComando::fallo(salida::FalloInicio, QStringLiteral("CotizacionAuto"),
                                           QStringLiteral("%1 es para la grabación sin ventana: vaya seguida de la "
                                                          "línea de lanzamiento con @ParametroAdicional=<valor>;")
                                               .arg(OpcionAceptarCotizacion));
        }
        return ejecutarDesatendido(e.ctx, e.web, true);
    }
};

}  // namespace

std::unique_ptr<ComandoPrograma> comandoAceptarCotizacion() { return std::make_unique<ComandoAceptarCotizacion>(); }
