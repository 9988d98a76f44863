// --grabar-cotizacion "dolar=1060,50; euro=1234,5; real=190,25" "<launch line>":
// records a rate typed by the administrator, after the start-up, with an audit row.
#include "app/comandos.h"
#include "app/corrida.h"
#include "app/cotizacion_manual.h"
#include "data/contexto.h"

#include <cstdio>

namespace {

class ComandoGrabarCotizacion : public ComandoPrograma {
public:
    QString nombre() const override { return QStringLiteral("grabar-cotizacion"); }
    QStringList uso() const override
    {
        return {QStringLiteral("--grabar-cotizacion \"dolar=1060,50; euro=1234,5; real=190,25\" \"@DbName=...;\""),
                QStringLiteral("    graba a mano una cotización (las tres, positivas) y la anota en la auditoría")};
    }
    bool sobreLaBase() const override { return true; }
    bool aceptaLineaLanzamiento() const override { return true; }
    int valoresMaximos() const override { return -1; }

    ResultadoComando ejecutar(EntornoComando& e) const override
    {
        const QString rutina = QStringLiteral("--grabar-cotizacion");
        if (e.valores.size() != 1) {
            return ResultadoComando::fallo(salida::FalloInicio, rutina,
                                           QStringLiteral("Uso: CotizacionAuto --grabar-cotizacion \"dolar=1060,50; "
                                                          "euro=1234,5; real=190,25\" [\"<línea de lanzamiento>\"]"));
        }
        CotizacionManual cotizacion;
        try {
            cotizacion = leerCotizacionManual(e.valores.front());
        } catch (const ErrorEjecucion& error) {
            return ResultadoComando::fallo(salida::FalloInicio, rutina,
                                           error.descripcion() + QStringLiteral(". No se grabó nada."));
        }
        iniciarCorrida(e.ctx, e.lineaLanzamiento);
        const ResultadoCotizacion r = grabarCotizacionManual(e.ctx, cotizacion);
        std::fputs(qUtf8Printable(QStringLiteral("Cotización grabada a mano el %1 en %2, usuario %3: %4\n")
                                      .arg(r.fecha.aIso8601(), nombreBaseParaMensajes(e.ctx),
                                           usuarioParaMensajes(e.ctx), textoPrecios(r.dolar, r.euro, r.real))),
                   stdout);
        std::fflush(stdout);
        return ResultadoComando::correcto();
    }
};

}  // namespace

std::unique_ptr<ComandoPrograma> comandoGrabarCotizacion() { return std::make_unique<ComandoGrabarCotizacion>(); }
