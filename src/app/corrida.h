#pragma once
// What the run modes and the options on a database share: the start-up, the
// unattended recording, and how their output lines name the database, the user
// and the prices.
#include "app/comando.h"
#include "app/consulta_web.h"
#include "app/controles_precio.h"
#include "app/cotizacion_manual.h"

#include <QString>
#include <optional>
#include <vector>

class Contexto;
struct AjustesServicioWeb;

// The shared start-up of every run on a database (launch line, session, user
// check, access log). Returns once the session is open and the user passed;
// otherwise throws TerminarProceso with the status it ends with, for the
// dispatcher to report. lineaLanzamiento: parsed instead of the process's command
// line when not empty. registrarAcceso false: no access-log row (a run that
// writes nothing).
void iniciarCorrida(Contexto& ctx, const QString& lineaLanzamiento, bool registrarAcceso = true);

// The run's output lines name the database ("la base EMPRESA de sqlhost"), the
// user and the prices ("dólar 1060.5, euro 1234.5, real 190.25") this way.
QString nombreBaseParaMensajes(Contexto& ctx);
QString usuarioParaMensajes(Contexto& ctx);
// When a price came from UrlServicioAlternativo, each price names its service:
// "dólar 1060.5 (UrlServicio), euro 1234.5 (UrlServicioAlternativo), ...".
QString textoPrecios(Moneda dolar, Moneda euro, Moneda real, const OrigenesPrecios& origenes = {});

// The command that records the held prices once, after review, as the
// administrator types it: the program's path, --aceptar-cotizacion and the
// prices; with the environment file of a scheduled install when the launch line
// came from COTIZACION_LINEALANZAMIENTO and COTIZACION_ARCHIVOENTORNO names it.
QString comandoAceptarRetenidos(const std::vector<PrecioRetenido>& retenidos, bool lineaDelEntorno);

// The unattended recording, after the start-up: one line on standard output on
// success. Prices held back by the checks are not written (status
// PrecioRetenido) unless `aceptados` (the option --aceptar-cotizacion) gives
// exactly each held price; a held price that differs from the accepted one is
// held again, naming both. An error of the recording reaches the caller.
ResultadoComando ejecutarDesatendido(const EntornoComando& e,
                                     const std::optional<PreciosPorMoneda>& aceptados = std::nullopt);
