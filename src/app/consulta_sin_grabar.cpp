#include "app/consulta_sin_grabar.h"

#include "app/ajustes_servicio_web.h"
#include "app/consulta_web.h"
#include "app/corrida.h"
#include "app/fecha_servidor.h"
#include "app/obtener_cotizacion.h"
#include "app/precios_retenidos.h"
#include "data/contexto.h"
#include "platform/operador.h"
#include "platform/texto_visible.h"

#include <cstdio>
#include <optional>

namespace {

void imprimir(const QString& linea)
{
    std::fputs(qUtf8Printable(linea + u'\n'), stdout);
    std::fflush(stdout);
}

QString fechaDe(const Campo& campo) { return campo.nulo ? QString() : campo.aFechaHora().aIso8601(); }

QString importeDe(const Campo& campo) { return campo.nulo ? QStringLiteral("(nulo)") : campo.aMoneda().aTexto(); }

// The day's latest row as the report shows it.
QString textoFilaDeHoy(Contexto& ctx, const Recordset& hoy)
{
    if (hoy.bof()) { return QStringLiteral("Hoy no hay cotización grabada en %1.").arg(nombreBaseParaMensajes(ctx)); }
    QString texto = QStringLiteral("Última cotización de hoy en %1: grabada el %2 (id %3): dólar %4, euro %5, real %6")
                        .arg(nombreBaseParaMensajes(ctx), fechaDe(hoy.campo(QStringLiteral("FECHA_HORA"))),
                             hoy.campo(QStringLiteral("id")).texto, importeDe(hoy.campo(monedasServicio()[0].columna)),
                             importeDe(hoy.campo(monedasServicio()[1].columna)),
                             importeDe(hoy.campo(monedasServicio()[2].columna)));
    const QString verificada = fechaDe(hoy.campo(QStringLiteral("FH_VERIFICACION")));
    texto += verificada.isEmpty() ? QStringLiteral("; sin verificar") : QStringLiteral("; verificada el ") + verificada;
    return texto + u'.';
}

// The status the recording would end with, after saying why on standard output;
// the run's final line on standard error is the one that recording would write.
ResultadoComando terminaria(int estado, const QString& motivo, const QString& lineaError)
{
    imprimir(QStringLiteral("Una grabación ahora no grabaría nada y terminaría con el estado %1: %2")
                 .arg(estado)
                 .arg(motivo));
    return ResultadoComando::falloSinRegistro(estado, lineaError);
}

ResultadoComando fallaria(const ErrorEjecucion& error)
{
    return terminaria(salida::ErrorNoManejado, error.descripcion().trimmed(), lineaErrorNoManejado(error));
}

}  // namespace

ResultadoComando consultarSinGrabar(Contexto& ctx, const AjustesServicioWeb& web, bool lineaDelEntorno)
{
    imprimir(QStringLiteral("Consulta sin grabar: no se escribe nada en la base."));
    imprimir(QStringLiteral("Servicio: ") + direccionParaMensajes(web.UrlServicio));
    std::optional<ErrorEjecucion> falloWeb;
    Moneda dolar, euro, real;
    FechasActualizacion fechas;
    OrigenesPrecios origenes;
    try {
        ConsultarCotizacionesWeb(web, dolar, euro, real, &fechas, &origenes);
        const std::array<Moneda, 3> precios = {dolar, euro, real};
        for (size_t i = 0; i < precios.size(); ++i) {
            imprimir(QStringLiteral("  %1 %2").arg(monedasServicio()[i].nombre, precios[i].aTexto()) +
                     (fechas[i] ? QStringLiteral(" (fechaActualizacion %1)").arg(fechas[i]->toString(Qt::ISODate))
                                : QString()));
        }
        // Where the first service failed and the second answered, as a recording logs it.
        const QString alternativos = textoPreciosAlternativos(web, origenes);
        if (!alternativos.isEmpty()) { imprimir(alternativos); }
    } catch (const ErrorEjecucion& e) {
        falloWeb = e;
    }

    try {
        // The same checks as a recording, on the same prices, before today's row.
        std::vector<PrecioRetenido> retenidos;
        QString sinComparacion;
        if (!falloWeb) { retenidos = revisarPrecios(ctx, web, {dolar, euro, real}, fechas, &sinComparacion); }
        // Read as the recording reads it, without its lock: a dry run takes no
        // write transaction that would make a recording wait.
        cSesionDatos& sesion = ctx.sesion();
        const std::unique_ptr<Recordset> hoy =
            sesion.AbrirRecordset(sentenciaCotizacionesDeHoy(FechaServidor(ctx).aDdMmAaaa()), nullptr,
                                  cursor::SoloAdelante, bloqueo::SoloLectura, -1, true);
        imprimir(textoFilaDeHoy(ctx, *hoy));
        if (falloWeb) { return fallaria(*falloWeb); }
        if (!retenidos.empty()) {
            const QString texto =
                textoPreciosRetenidos(ctx, retenidos, web, comandoAceptarRetenidos(retenidos, lineaDelEntorno));
            return terminaria(salida::PrecioRetenido, texto, texto);
        }

        if (!sinComparacion.isEmpty()) { imprimir(QStringLiteral("Controles: ") + sinComparacion + u'.'); }
        if (hoy->bof()) {
            imprimir(QStringLiteral("Una grabación ahora grabaría una fila nueva: hoy no hay ninguna."));
        } else if (const std::optional<QString> moneda = primeraMonedaQueCambio(*hoy, dolar, euro, real)) {
            imprimir(QStringLiteral("Una grabación ahora grabaría una fila nueva: cambió el %1.").arg(*moneda));
        } else {
            imprimir(QStringLiteral(
                         "Una grabación ahora solo verificaría la fila de hoy (id %1): los tres precios son iguales.")
                         .arg(hoy->campo(QStringLiteral("id")).texto));
        }
        return ResultadoComando::correcto();
    } catch (const ErrorEjecucion& e) {
        return fallaria(falloWeb ? *falloWeb : e);
    }
}
