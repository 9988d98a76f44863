#include "app/corrida.h"

#include "app/comandos.h"
#include "app/fecha_servidor.h"
#include "app/obtener_cotizacion.h"
#include "app/precios_retenidos.h"
#include "data/contexto.h"
#include "platform/texto_visible.h"
#include "startup/iniciar_sistema.h"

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

ResultadoComando ejecutarDesatendido(Contexto& ctx, const AjustesServicioWeb& web, bool aceptarRetenidos)
{
    const ResultadoCotizacion r = ObtenerCotizacion(
        ctx, web, {}, [aceptarRetenidos](const std::vector<PrecioRetenido>&) { return aceptarRetenidos; });
    if (r.retenida) {
        return ResultadoComando::fallo(salida::PrecioRetenido, QStringLiteral("ObtenerCotizacion"),
                                       textoPreciosRetenidos(ctx, r.retenidos, web));
    }
    QString linea = (r.grabada ? QStringLiteral("Cotización grabada el %1")
                               : QStringLiteral("Cotización sin cambios, verificada el %1"))
                        .arg(r.fecha.aIso8601()) +
                    QStringLiteral(" en %1, usuario %2: %3")
                        .arg(nombreBaseParaMensajes(ctx), usuarioParaMensajes(ctx),
                             textoPrecios(r.dolar, r.euro, r.real, r.origenes));
    if (aceptarRetenidos) {
        linea += QStringLiteral(" (%1: sin controles de precio%2)")
                     .arg(OpcionAceptarCotizacion, r.retenidos.empty() ? QString()
                                                                       : QStringLiteral("; aceptada: ") +
                                                                             resumenPreciosRetenidos(ctx, r.retenidos));
    }
    std::printf("%s\n", enUnaLinea(linea).toUtf8().constData());
    std::fflush(stdout);
    return ResultadoComando::correcto();
}

void iniciarCorrida(Contexto& ctx, const QString& lineaLanzamiento, bool registrarAcceso)
{
    QString cadenaConexion;
    IniciarSistema(
        ctx, false, lineaLanzamiento, cadenaConexion, 3, [&ctx] { return FechaServidor(ctx); }, registrarAcceso);
}
