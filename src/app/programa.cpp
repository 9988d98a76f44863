#include "app/programa.h"

#include "app/ayuda_ajustes.h"
#include "app/consulta_anticipada.h"
#include "app/fecha_servidor.h"

#include "app/interfaz_usuario.h"
#include "app/obtener_cotizacion.h"
#include "app/opciones_administrador.h"
#include "app/precios_retenidos.h"
#include "data/contexto.h"
#include "data/registro_errores.h"
#include "platform/texto_visible.h"
#include "startup/iniciar_sistema.h"
#include "startup/parametros_lanzamiento.h"

#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

QString textoPrecios(Moneda dolar, Moneda euro, Moneda real, const OrigenesPrecios& origenes)
{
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

void informarErrorNoManejado(Contexto& ctx, const ErrorEjecucion& error)
{
    // Logged first: a box nobody answers must not keep the failure out of the log.
    anotarEnRegistro(ctx, error.origen(),
                     QStringLiteral("Ha ocurrido el Siguiente Error (%1) %2")
                         .arg(error.numero())
                         .arg(error.descripcion().trimmed()));
    // Without a display the operator writes the text to standard error itself.
    if (ctx.operador().interactivo()) { escribirEnSalidaError(lineaErrorNoManejado(error)); }
    ctx.operador().errorNoManejado(error);
}

int ejecutarDesatendido(Contexto& ctx, const AjustesServicioWeb& web, bool aceptarRetenidos,
                        ConsultaAnticipada* anticipada)
{
    if (ctx.aplicacion.ClaveCifrado.isEmpty()) { escribirEnSalidaError(avisoClaveCifradoIncorporada()); }
    try {
        const ResultadoCotizacion r = ObtenerCotizacion(
            ctx, web, {}, [aceptarRetenidos](const std::vector<PrecioRetenido>&) { return aceptarRetenidos; },
            anticipada);
        if (r.retenida) {
            const QString texto = textoPreciosRetenidos(ctx, r.retenidos, web);
            informarFallo(ctx, QStringLiteral("ObtenerCotizacion"), texto);
            return salida::PrecioRetenido;
        }
        QString linea = (r.grabada ? QStringLiteral("Cotización grabada el %1")
                                   : QStringLiteral("Cotización sin cambios, verificada el %1"))
                            .arg(r.fecha.aIso8601()) +
                        QStringLiteral(" en %1, usuario %2: %3")
                            .arg(nombreBaseParaMensajes(ctx), usuarioParaMensajes(ctx),
                                 textoPrecios(r.dolar, r.euro, r.real, r.origenes));
        if (aceptarRetenidos) {
            linea += QStringLiteral(" (%1: sin controles de precio%2)")
                         .arg(OpcionAceptarCotizacion,
                              r.retenidos.empty()
                                  ? QString()
                                  : QStringLiteral("; aceptada: ") + resumenPreciosRetenidos(ctx, r.retenidos));
        }
        std::printf("%s\n", enUnaLinea(linea).toUtf8().constData());
        std::fflush(stdout);
        return salida::Correcta;
    } catch (const ErrorEjecucion& e) {
        informarErrorNoManejado(ctx, e);
        return salida::ErrorNoManejado;
    }
}

std::optional<int> iniciarCorrida(Contexto& ctx, const QString& lineaComando, bool registrarAcceso)
{
    try {
        QString cadenaConexion;
        IniciarSistema(
            ctx, false, lineaComando, cadenaConexion, 3, [&ctx] { return FechaServidor(ctx); }, registrarAcceso);
    } catch (const TerminarProceso& fin) {
        informarFinDelInicio(ctx, fin);
        return fin.codigo;
    }
    return std::nullopt;
}

namespace {

// Whether the launch line asks for the unattended recording, read as the
// start-up will read it; a line it cannot read is left to the start-up to report.
bool pideGrabacionDesatendida(const QString& lineaComando)
{
    try {
        const std::optional<QString> valor = extraerClave(lineaComando.isEmpty() ? lineaComandoProceso() : lineaComando,
                                                          QStringLiteral("@ParametroAdicional"));
        return valor && !valor->isEmpty();
    } catch (const ErrorEjecucion&) {
        return false;
    }
}

// Whether the start-up will change the process's environment: only to point
// FreeTDS at the file that checks a SQL Server's certificate (FREETDSCONF).
// setenv must not run while another thread reads the environment (libcurl's
// proxy variables, the resolver's and OpenSSL's), so such a run asks for the
// prices after the start-up, as it always did.
bool inicioCambiaElEntorno(const Contexto& ctx, const QString& lineaComando)
{
    try {
        const std::optional<QString> servidor =
            extraerClave(lineaComando.isEmpty() ? lineaComandoProceso() : lineaComando, QStringLiteral("@Server"));
        // No server: the embedded database; "#name": an Oracle source.
        if (!servidor || servidor->trimmed().isEmpty() || servidor->trimmed().startsWith(u'#')) { return false; }
    } catch (const ErrorEjecucion&) {
        return true;
    }
    return cSesionDatos::verificaCertificadoConFreeTds(ctx.aplicacion.CifradoSqlServer, ctx.aplicacion.DriverSqlServer);
}

}  // namespace

int ejecutarCotizacionAuto(Contexto& ctx, const AjustesServicioWeb& web, const QString& lineaComando,
                           InterfazUsuario* interfaz, bool aceptarRetenidos, bool programaConVentanas)
{
    // An unattended run asks for the prices while the start-up runs, so that the
    // service's delay and the start-up's overlap. A start-up that does not pass
    // abandons the query and ends as it would without it.
    std::optional<ConsultaAnticipada> anticipada;
    if (pideGrabacionDesatendida(lineaComando) && !inicioCambiaElEntorno(ctx, lineaComando)) {
        anticipada.emplace(web);
    }
    if (const std::optional<int> fin = iniciarCorrida(ctx, lineaComando)) { return *fin; }

    if (ctx.globales.ParametroAdicional.compare(QString(), Qt::CaseInsensitive) != 0) {
        return ejecutarDesatendido(ctx, web, aceptarRetenidos, anticipada ? &*anticipada : nullptr);
    }
    if (aceptarRetenidos) {
        // The window asks about each held price itself; the option is for a scheduler's line.
        const QString texto = QStringLiteral(
                                  "%1 es para la grabación sin ventana: vaya seguida de la línea de "
                                  "lanzamiento con @ParametroAdicional=<valor>;")
                                  .arg(OpcionAceptarCotizacion);
        informarFallo(ctx, QStringLiteral("CotizacionAuto"), texto);
        return salida::FalloInicio;
    }

    if (!ctx.operador().interactivo() || !interfaz) {
        const QString texto =
            programaConVentanas
                ? QStringLiteral(
                      "No hay pantalla para mostrar la ventana de cotizaciones. Para grabar la cotización "
                      "sin ventana, ejecute el programa con @ParametroAdicional=<valor>;")
                : QStringLiteral(
                      "cotizacion-auto no tiene ventanas: la ventana de cotizaciones la muestra "
                      "CotizacionAuto. Para grabar la cotización sin ventana, ejecute el programa con "
                      "@ParametroAdicional=<valor>;");
        informarFallo(ctx, QStringLiteral("frmCotizacionAuto"), texto);
        return salida::SinPantalla;
    }

    return interfaz->ejecutarVentana(ctx, web);
}
