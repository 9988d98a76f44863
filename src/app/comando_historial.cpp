// --historial [DIAS] [--formato csv] "<launch line>": the latest rate of each of
// the last DIAS days, with the daily change in percent, after the start-up.
#include "app/comandos.h"
#include "app/corrida.h"
#include "app/historial_cotizaciones.h"
#include "data/contexto.h"
#include "platform/texto_visible.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <cstdio>
#include <optional>

namespace {

const QString Uso = QStringLiteral(
    "Uso: CotizacionAuto --historial [DIAS] [--formato columnas|csv|csv-es] [\"<línea de lanzamiento>\"]");

QCommandLineOption opcionFormato()
{
    return QCommandLineOption(QStringLiteral("formato"), QStringLiteral("columnas, csv o csv-es"),
                              QStringLiteral("formato"));
}

class ComandoHistorial : public ComandoPrograma {
public:
    QString nombre() const override { return QStringLiteral("historial"); }
    QStringList uso() const override
    {
        return {QStringLiteral("--historial [DIAS] [--formato columnas|csv|csv-es] \"@DbName=...; @Usuario=...;\""),
                QStringLiteral("    la última cotización de cada uno de los últimos DIAS días (10), con la variación "
                               "diaria en %; csv-es: \";\" y coma decimal para una planilla en castellano")};
    }
    bool sobreLaBase() const override { return true; }
    bool aceptaLineaLanzamiento() const override { return true; }
    QList<QCommandLineOption> opcionesPropias() const override { return {opcionFormato()}; }
    int valoresMaximos() const override { return -1; }

    ResultadoComando ejecutar(EntornoComando& e) const override
    {
        std::optional<FormatoCsv> csv;
        if (e.opciones.isSet(QStringLiteral("formato"))) {
            const QString formato = e.opciones.value(QStringLiteral("formato"));
            if (formato == QStringLiteral("csv")) {
                csv = CsvSimple;
            } else if (formato == QStringLiteral("csv-es")) {
                csv = CsvEspanol;
            } else if (formato != QStringLiteral("columnas")) {
                return rechazar(
                    QStringLiteral("--historial: formato desconocido \"%1\" (columnas, csv o csv-es). ").arg(formato));
            }
        }
        int dias = DiasHistorialPredeterminado;
        static const QRegularExpression entero(QStringLiteral(R"(^\d+$)"));
        for (qsizetype i = 0; i < e.valores.size(); ++i) {
            const QString& valor = e.valores[i];
            const bool valido =
                i == 0 && entero.match(valor).hasMatch() && valor.toInt() >= 1 && valor.toInt() <= DiasHistorialMaximo;
            if (!valido) {
                return rechazar(QStringLiteral("--historial: DIAS debe ser un número entero de 1 a %1: \"%2\". ")
                                    .arg(DiasHistorialMaximo)
                                    .arg(valor));
            }
            dias = valor.toInt();
        }
        iniciarCorrida(e.ctx, e.lineaLanzamiento);
        const std::vector<DiaHistorial> lista = leerHistorial(e.ctx, dias);
        // Which database was read: on standard error beside a CSV, which stays a
        // plain table for a spreadsheet.
        const QString titulo = QStringLiteral("Historial de %1, usuario %2:")
                                   .arg(nombreBaseParaMensajes(e.ctx), usuarioParaMensajes(e.ctx));
        if (csv) {
            escribirEnSalidaError(titulo);
        } else {
            std::fputs(qUtf8Printable(titulo + u'\n'), stdout);
        }
        std::fputs(qUtf8Printable(csv ? historialEnCsv(lista, *csv) : historialEnColumnas(lista, e.ctx.regional)),
                   stdout);
        std::fflush(stdout);
        return ResultadoComando::correcto();
    }

private:
    // A value that cannot be used ends the run before the start-up.
    static ResultadoComando rechazar(const QString& motivo)
    {
        return ResultadoComando::fallo(salida::FalloInicio, QStringLiteral("--historial"), motivo + Uso);
    }
};

}  // namespace

std::unique_ptr<ComandoPrograma> comandoHistorial() { return std::make_unique<ComandoHistorial>(); }
