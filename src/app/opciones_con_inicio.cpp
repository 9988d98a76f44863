/*
 * Runs the administrator options that work on a database: --historial, --grabar-cotizacion and
 * --consultar. ejecutarOpcionConInicio picks the option by the first argument, and separar splits
 * the rest into the option's own values and the launch line. Each option checks its values first
 * and rejects a bad one through rechazar before any start-up. Only then does it start the run with
 * the launch line (iniciarCorrida) and do its work, and conInicio reports an ErrorEjecucion from
 * that work as any run's error, ending with ErrorNoManejado.
 */
#include "app/opciones_con_inicio.h"

#include "app/consulta_sin_grabar.h"
#include "app/cotizacion_manual.h"
#include "app/historial_cotizaciones.h"
#include "app/programa.h"
#include "data/contexto.h"
#include "data/registro_errores.h"

#include <QRegularExpression>
#include <cstdio>
#include <functional>

namespace {

// The arguments after the option: its own values up to the first argument that
// holds a launch key ("@..."), which starts the launch line.
struct ArgumentosOpcion {
    QStringList valores;
    QString lineaLanzamiento;
};

// Index 0, the option itself, is skipped. Example: ["--historial", "30", "--formato", "csv",
// "@DbName=X;", "@Usuario=Y;"] gives valores {"30", "--formato", "csv"} and the launch line
// "@DbName=X; @Usuario=Y;". Any '@' anywhere in an argument ends the values, and with no such
// argument the launch line is empty.
ArgumentosOpcion separar(const QStringList& argumentos)
{
    ArgumentosOpcion a;
    qsizetype i = 1;
    for (; i < argumentos.size() && !argumentos[i].contains(u'@'); ++i) { a.valores << argumentos[i]; }
    a.lineaLanzamiento = argumentos.mid(i).join(u' ');
    return a;
}

// A value that cannot be used: one line on standard error and in the error log,
// and the run ends before the start-up.
int rechazar(Contexto& ctx, const QString& rutina, const QString& mensaje)
{
    informarFallo(ctx, rutina, mensaje);
    return salida::FalloInicio;
}

// The start-up with the launch line, then the option's work; an error of the work
// is reported as any run's (standard error, the error log) and ends with 1.
int conInicio(Contexto& ctx, const QString& lineaLanzamiento, const std::function<int()>& trabajo)
{
    // A status from iniciarCorrida ends the run before the work; only nullopt lets the work run.
    // Only ErrorEjecucion is caught and turned into a status.
    if (const std::optional<int> fin = iniciarCorrida(ctx, lineaLanzamiento)) { return *fin; }
    try {
        return trabajo();
    } catch (const ErrorEjecucion& e) {
        informarErrorNoManejado(ctx, e);
        return salida::ErrorNoManejado;
    }
}

void imprimir(const QString& texto)
{
    std::fputs(qUtf8Printable(texto), stdout);
    std::fflush(stdout);
}

// Parses the values in any order. "--formato" consumes the next value, which must be csv or
// columnas, and a later --formato overrides an earlier one. DIAS is accepted once, as digits only,
// within 1 to DiasHistorialMaximo. Example: ["7", "--formato", "columnas"] gives 7 days in
// columns, while "0", "-3", a second number or "--formato" as the last value is rejected.
int historial(Contexto& ctx, const ArgumentosOpcion& a)
{
    const QString uso =
        QStringLiteral("Uso: CotizacionAuto --historial [DIAS] [--formato csv] [\"<línea de lanzamiento>\"]");
    int dias = DiasHistorialPredeterminado;
    bool csv = false;
    bool hayDias = false;
    static const QRegularExpression entero(QStringLiteral(R"(^\d+$)"));
    for (qsizetype i = 0; i < a.valores.size(); ++i) {
        const QString& valor = a.valores[i];
        if (valor == QStringLiteral("--formato")) {
            // Pre-incrementing i consumes the format's value, so the loop does not read it again
            // as DIAS.
            const QString formato = i + 1 < a.valores.size() ? a.valores[++i] : QString();
            if (formato != QStringLiteral("csv") && formato != QStringLiteral("columnas")) {
                return rechazar(
                    ctx, OpcionHistorial,
                    QStringLiteral("--historial: formato desconocido \"%1\" (csv o columnas). ").arg(formato) + uso);
            }
            csv = formato == QStringLiteral("csv");
        } else if (!hayDias && entero.match(valor).hasMatch() && valor.toInt() >= 1 &&
                   valor.toInt() <= DiasHistorialMaximo) {
            dias = valor.toInt();
            hayDias = true;
        } else {
            return rechazar(ctx, OpcionHistorial,
                            QStringLiteral("--historial: DIAS debe ser un número entero de 1 a %1: \"%2\". ")
                                    .arg(DiasHistorialMaximo)
                                    .arg(valor) +
                                uso);
        }
    }
    return conInicio(ctx, a.lineaLanzamiento, [&] {
        const std::vector<DiaHistorial> lista = leerHistorial(ctx, dias);
        imprimir(csv ? historialEnCsv(lista) : historialEnColumnas(lista, ctx.regional));
        return salida::Correcta;
    });
}

// Exactly one value is allowed, and it is parsed before the start-up. Its parse error is reported
// with the parser's own description, so a typo ends with status 5 before any connection is opened.
int grabarCotizacion(Contexto& ctx, const ArgumentosOpcion& a)
{
    if (a.valores.size() != 1) {
        return rechazar(ctx, OpcionGrabarCotizacion,
                        QStringLiteral("Uso: CotizacionAuto --grabar-cotizacion \"dolar=1060,50; euro=1234,5; "
                                       "real=190,25\" [\"<línea de lanzamiento>\"]"));
    }
    CotizacionManual cotizacion;
    try {
        cotizacion = leerCotizacionManual(a.valores.front());
    } catch (const ErrorEjecucion& e) {
        return rechazar(ctx, OpcionGrabarCotizacion, e.descripcion() + QStringLiteral(". No se grabó nada."));
    }
    return conInicio(ctx, a.lineaLanzamiento, [&] {
        const ResultadoCotizacion r = grabarCotizacionManual(ctx, cotizacion);
        imprimir(QStringLiteral("Cotización grabada a mano el %1 en %2, usuario %3: %4\n")
                     .arg(r.fecha.aIso8601(), nombreBaseParaMensajes(ctx), usuarioParaMensajes(ctx),
                          textoPrecios(r.dolar, r.euro, r.real)));
        return salida::Correcta;
    });
}

int consultar(Contexto& ctx, const AjustesServicioWeb& web, const ArgumentosOpcion& a)
{
    // Any value is rejected and echoed back, because the dry run takes only a launch line.
    if (!a.valores.isEmpty()) {
        return rechazar(ctx, OpcionConsultar,
                        QStringLiteral("--consultar no lleva valores (\"%1\"). Uso: CotizacionAuto --consultar "
                                       "[\"<línea de lanzamiento>\"]")
                            .arg(a.valores.join(u' ')));
    }
    // No access-log row: the dry run writes nothing.
    if (const std::optional<int> fin = iniciarCorrida(ctx, a.lineaLanzamiento, false)) { return *fin; }
    return consultarSinGrabar(ctx, web);
}

}  // namespace

// Any other first argument, including --aceptar-cotizacion, returns nullopt and is left to the
// caller.
std::optional<int> ejecutarOpcionConInicio(Contexto& ctx, const AjustesServicioWeb& web, const QStringList& argumentos)
{
    if (argumentos.isEmpty()) { return std::nullopt; }
    const QString& opcion = argumentos.front();
    if (opcion == OpcionHistorial) { return historial(ctx, separar(argumentos)); }
    if (opcion == OpcionGrabarCotizacion) { return grabarCotizacion(ctx, separar(argumentos)); }
    if (opcion == OpcionConsultar) { return consultar(ctx, web, separar(argumentos)); }
    return std::nullopt;
}
