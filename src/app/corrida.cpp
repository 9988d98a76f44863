/*
 * Runs the unattended price query and reports it. ejecutarDesatendido asks ObtenerCotizacion for
 * the prices, letting held ones through only when they equal exactly the prices given to accept.
 * It either fails with salida::PrecioRetenido, the explanation and a command line that would
 * accept them, or prints one line saying what was recorded or verified, in which database, by
 * which user and with which notes. The remaining helpers shape that line and quote the suggested
 * command; iniciarCorrida starts the system on the server's clock.
 */
#include "app/corrida.h"

#include "app/comandos.h"
#include "app/fecha_servidor.h"
#include "app/obtener_cotizacion.h"
#include "app/precios_retenidos.h"
#include "app/tabla_ajustes.h"
#include "data/contexto.h"
#include "platform/texto_visible.h"
#include "startup/iniciar_sistema.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

QString textoPrecios(Moneda dolar, Moneda euro, Moneda real, const OrigenesPrecios& origenes)
{
    // Sources are named only when at least one price came from UrlServicioAlternativo, so an
    // ordinary run shows bare prices.
    const bool conAlternativo =
        std::any_of(origenes.begin(), origenes.end(), [](const OrigenPrecio& o) { return o.alternativo; });
    const std::array<Moneda, 3> precios = {dolar, euro, real};
    QStringList partes;
    for (size_t i = 0; i < precios.size(); ++i) {
        QString parte = monedasServicio()[i].nombre + u' ' + precios[i].aTexto();
        if (conAlternativo) {
            parte += origenes[i].alternativo ? QStringLiteral(" (UrlServicioAlternativo)")
                                             : QStringLiteral(" (UrlServicio)");
        }
        partes << parte;
    }
    return partes.join(QStringLiteral(", "));
}

// The database as the administrator knows it: its name (the embedded default's
// when empty) and the server's, when there is one.
QString nombreBaseParaMensajes(Contexto& ctx)
{
    const cSesionDatos& s = ctx.sesion();
    // Whitespace-only names count as empty.
    const QString base =
        s.BaseDatos.trimmed().isEmpty() ? cSesionDatos::BaseEmbebidaPredeterminada : s.BaseDatos.trimmed();
    return s.Servidor.trimmed().isEmpty() ? QStringLiteral("la base %1").arg(base)
                                          : QStringLiteral("la base %1 de %2").arg(base, s.Servidor.trimmed());
}

QString usuarioParaMensajes(Contexto& ctx)
{
    const QString u = ctx.globales.UsuarioActual.trimmed();
    return u.isEmpty() ? QStringLiteral("(sin nombre)") : u;
}

namespace {

// A word as a POSIX shell reads it: quoted when it holds anything but the
// characters of a plain path.
QString palabraShell(const QString& texto)
{
    // The expression is built once per process. An empty text does not match, so it becomes ''.
    static const QRegularExpression simple(QStringLiteral(R"(^[A-Za-z0-9_./+:=-]+$)"));
    if (simple.match(texto).hasMatch()) { return texto; }
    // Each embedded quote closes, escapes and reopens the quoting: a'b becomes 'a'\''b'.
    return u'\'' + QString(texto).replace(QStringLiteral("'"), QStringLiteral("'\\''")) + u'\'';
}

// Each held price that the accepted ones do not give exactly.
QStringList diferenciasConAceptados(const std::vector<PrecioRetenido>& retenidos, const PreciosPorMoneda& aceptados)
{
    QStringList diferencias;
    for (const PrecioRetenido& r : retenidos) {
        const QString& nombre = monedasServicio()[r.indice].nombre;
        const std::optional<Moneda>& aceptado = aceptados[r.indice];
        // A held currency without an accepted price is a difference; accepted prices for
        // currencies not held are not looked at.
        if (!aceptado) {
            diferencias << QStringLiteral("%1 %2 no estaba entre los aceptados").arg(nombre, r.precio.aTexto());
        } else if (*aceptado != r.precio) {
            diferencias << QStringLiteral("%1: se aceptó %2 y el servicio da ahora %3")
                               .arg(nombre, aceptado->aTexto(), r.precio.aTexto());
        }
    }
    return diferencias;
}

}  // namespace

QString comandoAceptarRetenidos(const std::vector<PrecioRetenido>& retenidos, bool lineaDelEntorno)
{
    const QString comando = palabraShell(QCoreApplication::applicationFilePath()) +
                            QStringLiteral(" --aceptar-cotizacion \"") + preciosParaAceptar(retenidos) + u'"';
    // When the launch line did not come from the environment, the user must add it by hand in
    // place of the placeholder.
    if (!lineaDelEntorno) { return comando + QStringLiteral(" \"<la misma línea de lanzamiento>\""); }
#ifndef Q_OS_WIN
    // Off Windows, with an environment file named, the suggestion sources it with set -a so its
    // variables reach the command's environment.
    const QString archivo = qEnvironmentVariable(VariableArchivoEntorno);
    if (!archivo.isEmpty()) { return QStringLiteral("set -a; . %1; set +a; %2").arg(palabraShell(archivo), comando); }
#endif
    return comando + QStringLiteral(" (con la misma %1 en el entorno)").arg(QLatin1String(VariableLineaLanzamiento));
}

ResultadoComando ejecutarDesatendido(const EntornoComando& e, const std::optional<PreciosPorMoneda>& aceptados)
{
    Contexto& ctx = e.ctx;
    const ResultadoCotizacion r =
        ObtenerCotizacion(ctx, e.web, {}, [&aceptados](const std::vector<PrecioRetenido>& retenidos) {
            return aceptados && diferenciasConAceptados(retenidos, *aceptados).isEmpty();
        });
    if (r.retenida) {
        QString texto =
            textoPreciosRetenidos(ctx, r.retenidos, e.web, comandoAceptarRetenidos(r.retenidos, e.lineaDelEntorno));
        // The mismatch is put first so the user sees why the earlier acceptance did not apply.
        if (aceptados) {
            texto = QStringLiteral("Los precios aceptados no son los que da ahora el servicio (%1). ")
                        .arg(diferenciasConAceptados(r.retenidos, *aceptados).join(QStringLiteral("; "))) +
                    texto;
        }
        return ResultadoComando::fallo(salida::PrecioRetenido, QStringLiteral("ObtenerCotizacion"), texto);
    }
    // grabada tells a new row from a verified unchanged one; both lines name the date, database,
    // user and prices.
    QString linea = (r.grabada ? QStringLiteral("Cotización grabada el %1")
                               : QStringLiteral("Cotización sin cambios, verificada el %1"))
                        .arg(r.fecha.aIso8601()) +
                    QStringLiteral(" en %1, usuario %2: %3")
                        .arg(nombreBaseParaMensajes(ctx), usuarioParaMensajes(ctx),
                             textoPrecios(r.dolar, r.euro, r.real, r.origenes));
    QStringList notas;
    if (aceptados) {
        // With accepted prices given, the note tells whether anything needed them or everything
        // passed the checks anyway.
        notas << (r.retenidos.empty() ? QStringLiteral("%1: nada retenido, los precios pasaron los controles")
                                            .arg(OpcionAceptarCotizacion)
                                      : QStringLiteral("%1: aceptada: %2")
                                            .arg(OpcionAceptarCotizacion, resumenPreciosRetenidos(ctx, r.retenidos)));
    }
    if (r.manualReemplazada) { notas << textoManualReemplazada(*r.manualReemplazada); }
    if (!r.sinComparacion.isEmpty()) { notas << r.sinComparacion; }
    if (!notas.isEmpty()) { linea += QStringLiteral(" (") + notas.join(QStringLiteral("; ")) + u')'; }
    // Flushing right away makes the line visible to whatever reads standard output, even if the
    // process stops later.
    std::printf("%s\n", enUnaLinea(linea).toUtf8().constData());
    std::fflush(stdout);
    return ResultadoComando::correcto();
}

void iniciarCorrida(Contexto& ctx, const QString& lineaLanzamiento, bool registrarAcceso)
{
    QString cadenaConexion;
    // The server's date-time is supplied as a callback so startup uses the database's clock rather
    // than the local one.
    IniciarSistema(
        ctx, false, lineaLanzamiento, cadenaConexion, 3, [&ctx] { return FechaServidor(ctx); }, registrarAcceso);
}
