// --procedencia FECHA "<launch line>": where each rate of a day came from, as the
// program kept it beside TA_COTIZACION, with each stored answer checked against
// its SHA-256.
#include "app/comandos.h"
#include "app/consulta_web.h"
#include "app/corrida.h"
#include "app/procedencia.h"
#include "data/contexto.h"
#include "platform/texto_visible.h"

#include <QDate>
#include <cstdio>

namespace {

const QString Uso = QStringLiteral("Uso: CotizacionAuto --procedencia AAAA-MM-DD [\"<línea de lanzamiento>\"]");

void imprimir(const QString& linea)
{
    std::fputs(qUtf8Printable(linea + u'\n'), stdout);
    std::fflush(stdout);
}

QString iso(const QDateTime& f) { return f.isValid() ? f.toString(Qt::ISODate) : QStringLiteral("(sin fecha)"); }

class ComandoProcedencia : public ComandoPrograma {
public:
    QString nombre() const override { return QStringLiteral("procedencia"); }
    QStringList uso() const override
    {
        return {QStringLiteral("--procedencia AAAA-MM-DD \"@DbName=...;\""),
                QStringLiteral("    de dónde vino cada cotización de ese día, y si cada respuesta guardada sigue "
                               "íntegra")};
    }
    bool sobreLaBase() const override { return true; }
    bool aceptaLineaLanzamiento() const override { return true; }
    int valoresMaximos() const override { return -1; }

    ResultadoComando ejecutar(EntornoComando& e) const override
    {
        const QString rutina = QStringLiteral("--procedencia");
        const QDate dia = e.valores.size() == 1 ? QDate::fromString(e.valores.front(), Qt::ISODate) : QDate();
        if (!dia.isValid()) {
            return ResultadoComando::fallo(
                salida::FalloInicio, rutina,
                QStringLiteral("--procedencia: la fecha debe ser AAAA-MM-DD (\"%1\"). ").arg(e.valores.join(u' ')) +
                    Uso);
        }
        iniciarCorrida(e.ctx, e.lineaLanzamiento);
        if (!hayTablaProcedencia(e.ctx)) {
            return ResultadoComando::fallo(salida::ErrorNoManejado, rutina, avisoSinProcedencia(e.ctx));
        }
        const std::vector<ProcedenciaLeida> filas = leerProcedenciaDelDia(e.ctx, dia);
        imprimir(QStringLiteral("Procedencia de las cotizaciones del %1 en %2:")
                     .arg(dia.toString(Qt::ISODate), nombreBaseParaMensajes(e.ctx)));
        if (filas.empty()) { imprimir(QStringLiteral("  ninguna cotización de ese día tiene procedencia guardada.")); }
        QStringList alteradas;
        for (const ProcedenciaLeida& l : filas) {
            const Procedencia& p = l.procedencia;
            imprimir(QStringLiteral("Cotización id %1 del %2: %3 el %4 por %5 en %6, versión %7")
                         .arg(p.idCotizacion, iso(l.grabada), p.accion, iso(p.fechaHora),
                              p.usuario.isEmpty() ? QStringLiteral("(sin nombre)") : p.usuario, p.equipo, p.version));
            for (size_t i = 0; i < p.monedas.size(); ++i) {
                const ProcedenciaMoneda& m = p.monedas[i];
                const QString& moneda = monedasServicio()[i].nombre;
                QString linea = QStringLiteral("  %1: %2").arg(moneda, m.fuente);
                if (!m.direccion.isEmpty()) { linea += u' ' + m.direccion; }
                if (m.fechaActualizacion) {
                    linea += QStringLiteral(", fechaActualizacion %1").arg(iso(*m.fechaActualizacion));
                }
                linea += QStringLiteral(", recibida %1, SHA-256 %2: ").arg(iso(m.recibido), m.sha256);
                if (l.cuerpoRecortado[i]) {
                    linea += QStringLiteral("cuerpo guardado recortado, no se puede comprobar");
                } else if (l.cuerpoIntegro[i]) {
                    linea += QStringLiteral("cuerpo íntegro");
                } else {
                    linea += QStringLiteral("EL CUERPO GUARDADO NO COINCIDE CON SU SHA-256");
                    alteradas << QStringLiteral("%1 de la cotización id %2").arg(moneda, p.idCotizacion);
                }
                imprimir(linea);
                // As received from outside: control characters are shown escaped.
                imprimir(QStringLiteral("    cuerpo: ") + controlesEscapados(m.cuerpo));
            }
        }
        if (!alteradas.isEmpty()) {
            return ResultadoComando::fallo(
                salida::ErrorNoManejado, rutina,
                QStringLiteral("La respuesta guardada no coincide con su SHA-256 (fue modificada después de "
                               "grabarse): %1.")
                    .arg(alteradas.join(QStringLiteral(", "))));
        }
        return ResultadoComando::correcto();
    }
};

}  // namespace

std::unique_ptr<ComandoPrograma> comandoProcedencia() { return std::make_unique<ComandoProcedencia>(); }
