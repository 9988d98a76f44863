#pragma once
// The program's run: the start-up, then either the unattended recording (launch
// parameter "@ParametroAdicional" not empty) or the rate window.
#include "app/consulta_web.h"
#include "platform/error_ejecucion.h"
#include "startup/politica_inicio.h"

#include <QString>
#include <optional>

class ConsultaAnticipada;
class Contexto;
struct AjustesServicioWeb;
class InterfazUsuario;

// Runs the program and returns the process's exit status. The window, when shown,
// runs its own event loop inside; it needs the user-interface library (`interfaz`)
// and an operator on screen, otherwise the window mode ends with SinPantalla.
// aceptarRetenidos (the option --aceptar-cotizacion): the unattended run records
// what the service gives even when the price checks would hold it back.
// programaConVentanas: false for cotizacion-auto, whose window-mode line says so.
int ejecutarCotizacionAuto(Contexto& ctx, const AjustesServicioWeb& web, const QString& lineaComando = QString(),
                           InterfazUsuario* interfaz = nullptr, bool aceptarRetenidos = false,
                           bool programaConVentanas = true);

// The shared start-up of every run on a database (launch line, session, user
// check, access log). nullopt once the session is open and the user passed;
// otherwise the status it ended with, already reported. lineaComando: parsed
// instead of the process's command line when not empty. registrarAcceso false:
// no access-log row (a run that writes nothing).
std::optional<int> iniciarCorrida(Contexto& ctx, const QString& lineaComando, bool registrarAcceso = true);

// The run's output lines name the database ("la base EMPRESA de sqlhost"), the
// user and the prices ("dólar 1060.5, euro 1234.5, real 190.25") this way.
QString nombreBaseParaMensajes(Contexto& ctx);
QString usuarioParaMensajes(Contexto& ctx);
// When a price came from UrlServicioAlternativo, each price names its service:
// "dólar 1060.5 (UrlServicio), euro 1234.5 (UrlServicioAlternativo), ...".
QString textoPrecios(Moneda dolar, Moneda euro, Moneda real, const OrigenesPrecios& origenes = {});

// The unattended recording: one line on standard output on success; on failure
// the error reaches the operator's report, standard error and the error log,
// and the status is non-zero. Prices held back by the checks are not written
// (status PrecioRetenido) unless aceptarRetenidos. With `anticipada`, the prices
// are that query's answers.
int ejecutarDesatendido(Contexto& ctx, const AjustesServicioWeb& web, bool aceptarRetenidos = false,
                        ConsultaAnticipada* anticipada = nullptr);

// The report of an error that no routine handled: the operator's box (when a
// display is there), standard error and a line in the error log.
void informarErrorNoManejado(Contexto& ctx, const ErrorEjecucion& error);

// Exit statuses; the start-up's own (3, 4, 5) are in startup/politica_inicio.h.
namespace salida {
constexpr int Correcta = 0, ErrorNoManejado = 1, SinPantalla = 2;
constexpr int PrecioRetenido = 6;  // a price was held back for review: nothing written
}  // namespace salida
