#pragma once
// This utility's own settings: section [CotizacionAuto] of RK204MX.INI, each one
// overridden by an environment variable COTIZACION_<KEY IN UPPER CASE>.
#include "data/cSesionDatos.h"
#include "json/decimal_exacto.h"

#include <QString>
#include <QStringList>

class Contexto;

// The settings that only this utility's web query reads; the ones read lower
// down (drivers, keys, the access dialog's texts) are in ctx.aplicacion.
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
    // A second service with the same paths, asked for a currency that UrlServicio
    // could not give; empty: none.
    QString UrlServicioAlternativo;
    // Where each value came from, for the messages that tell the administrator
    // what to check: "variable COTIZACION_URLSERVICIO", "RK204MX.INI, sección
    // [CotizacionAuto]" or "valor predeterminado"; empty when not read from settings.
    QString OrigenUrlServicio, OrigenArchivoCA, OrigenTiempoEsperaWeb, OrigenProxyServicio;
    QString OrigenDiasAntiguedadMaxima, OrigenVariacionMaxima, OrigenUrlServicioAlternativo;
};

// The value of ProxyServicio that means "no proxy", letter case ignored.
bool esProxyDirecto(const QString& valor);

// Reads the settings: the web query's are returned, the rest go into
// ctx.aplicacion. A value that cannot be used raises a runtime error (5) that
// names the setting and the value read: ArchivoCA must name a regular file that
// can be read (never a folder, a FIFO or a device), ProxyServicio a proxy address
// or "directo", UrlServicioAlternativo empty or an https address.
AjustesServicioWeb cargarAjustesAplicacion(Contexto& ctx);

// Seconds allowed for each web request: a whole number from 1 to 300; empty
// gives the default. Anything else raises 5 naming the setting, the value and
// where it came from (`origen`).
constexpr int EsperaWebMinima = 1, EsperaWebMaxima = 300;
int segundosEsperaWeb(const QString& texto, int predeterminado, const QString& origen);

// Days an answer may be old: a whole number from 1 to 60; empty gives the
// default. Anything else raises 5 naming the setting, the value and its origin.
constexpr int AntiguedadMinima = 1, AntiguedadMaxima = 60;
int diasAntiguedad(const QString& texto, int predeterminado, const QString& origen);

// Percent a price may move: a number from 1 to 1000 with at most two decimals
// ('.' as the decimal point); empty gives the default. Anything else raises 5
// naming the setting, the value and its origin.
constexpr int VariacionMinima = 1, VariacionTope = 1000;
DecimalExacto porcentajeVariacion(const QString& texto, DecimalExacto predeterminado, const QString& origen);

// The service's base address must be an https address with a host and neither
// query nor fragment; anything else raises 5 naming the value and its origin.
void validarUrlServicio(const QString& valor, const QString& origen);

// One warning line for each key of the section [CotizacionAuto] and each variable
// COTIZACION_* (of `variables`, the environment's names) that is no setting read
// by cargarAjustesAplicacion, naming the nearest one ("¿quiso decir UrlServicio?");
// also for a section whose name is a near miss of [CotizacionAuto].
QStringList avisosAjustesDesconocidos(Contexto& ctx, const QStringList& variables);

// CifradoSqlServer: "obligatorio" (or empty), "sin-verificar" or "no", letter case
// ignored. Anything else raises 5 naming the setting, the value and where it came from.
CifradoSql nivelCifradoSqlServer(const QString& texto, const QString& origen);

// One line for standard error when ClaveCifrado is empty: the built-in key text
// is in every copy of the program, so it protects no stored password.
QString avisoClaveCifradoIncorporada();

// The launch line for a run started without arguments (a scheduler's), kept out
// of the process list.
inline constexpr const char* VariableLineaLanzamiento = "COTIZACION_LINEALANZAMIENTO";
