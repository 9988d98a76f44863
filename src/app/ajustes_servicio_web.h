#pragma once
#include "json/decimal_exacto.h"

#include <QString>

// The settings that only this utility's web query reads, filled by
// cargarAjustesAplicacion (app/cargar_ajustes.h) from the table of settings
// (app/tabla_ajustes.h); the ones read lower down (drivers, keys, the access
// dialog's texts) are AjustesAplicacion, in ctx.aplicacion.
struct AjustesServicioWeb {
    QString UrlServicio = QStringLiteral("https://dolarapi.com");
    QString ArchivoCA;
    int TiempoEsperaWeb = 20;
    // Empty: the proxy of the environment variables; "directo": none; otherwise
    // "[http://][usuario:clave@]host:puerto", which may hold a password.
    QString ProxyServicio;
    // The price checks before recording: an answer dated more than this many days
    // before the server's date, or a price that moved more than this percent from
    // the latest recorded one, is held back for review.
    int DiasAntiguedadMaxima = 5;
    DecimalExacto VariacionMaxima = DecimalExacto::desdePartes(25, 0, false);
    // The jump is judged only against a row recorded at most this many calendar
    // days before the server's date: after a long pause the rate has moved for
    // real, and an old row would hold every price.
    int DiasComparacionMaxima = 10;
    // A second service with the same paths, asked for a currency that UrlServicio
    // could not give; empty: none.
    QString UrlServicioAlternativo;
    // Where each value came from, for the messages that tell the administrator
    // what to check: "variable COTIZACION_URLSERVICIO", "RK204MX.INI, sección
    // [CotizacionAuto]" or "valor predeterminado"; empty when not read from settings.
    QString OrigenUrlServicio, OrigenArchivoCA, OrigenTiempoEsperaWeb, OrigenProxyServicio;
    QString OrigenDiasAntiguedadMaxima, OrigenVariacionMaxima, OrigenUrlServicioAlternativo;
    QString OrigenDiasComparacionMaxima;
};

// The value of ProxyServicio that means "no proxy", letter case ignored.
bool esProxyDirecto(const QString& valor);
