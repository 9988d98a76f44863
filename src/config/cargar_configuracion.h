#pragma once
// The load of the session settings from the configuration table, the user's row
// and the business unit, right after the main session opens.
#include "config/configuracion.h"

#include <QString>
#include <QStringList>

class Contexto;

// Executable names of the suite's sales, order-taking and invoicing programs, the
// ones that take their number of decimals from "CantidadDecimalesVentas".
const QStringList& programasDeVentas();

// "Select * from ta_usuarios  with(nolock)  where Nombre = '<usuario>'".
QString sentenciaUsuario(const QString& usuario, const FormatoLiteral& formatoSql);

// Fills ctx.ajustes (and the window colours of ctx.globales). rutaAplicacion is the
// application folder with its final separator. Every step that fails is passed
// over and leaves its settings as they were. nombreEjecutable: the program's name
// for the sales-program rule; empty means the running application's name.
void CargarConfiguracion(Contexto& ctx, const QString& rutaAplicacion, const QString& nombreEjecutable = QString());

// The business unit's data (with the company-wide values as fallbacks); also sets
// ctx.ajustes.CondicionIvaTexto and CondicionIva. Its first failure ends it and
// reaches the caller.
void DatosUnidadNegocio(Contexto& ctx, const QString& unidadNegocio, QString& razonSocial, QString& cuitEmpresa,
                        QString& inicioActividades, QString& nroIngresosBrutos, QString& condicionIvaUnidad,
                        QString& puntoVenta);
