#pragma once
// What the program says and does about prices that the checks held back: the
// unattended run's line, the window's question, and the audit row of a price
// recorded anyway.
#include "app/controles_precio.h"

#include <QString>
#include <vector>

class Contexto;
struct AjustesServicioWeb;

// One line for standard error and RIZUD.LOG: each currency held back with its
// price, the answer's date or the previous price and the change, the setting that
// decided it, and the command (comandoAceptar) that records exactly these prices.
QString textoPreciosRetenidos(Contexto& ctx, const std::vector<PrecioRetenido>& retenidos,
                              const AjustesServicioWeb& ajustes, const QString& comandoAceptar);
// The held prices as --aceptar-cotizacion takes them ("dolar=2121.5; real=190.25").
QString preciosParaAceptar(const std::vector<PrecioRetenido>& retenidos);
// "dólar cambió 54,3 %, euro con fecha de hace 11 días": what was accepted.
QString resumenPreciosRetenidos(Contexto& ctx, const std::vector<PrecioRetenido>& retenidos);
// The window's question, one box for every currency held back (Sí/No, No the
// default button); true when the answer is Sí.
bool preguntarGrabarRetenidos(Contexto& ctx, const std::vector<PrecioRetenido>& retenidos);
// The audit row (GrabaAccion) of prices recorded after being held back: the
// user and, in the detail, the currencies and the changes.
void auditarPreciosAceptados(Contexto& ctx, const std::vector<PrecioRetenido>& retenidos);
