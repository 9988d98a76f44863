#pragma once
// How each setting's text is checked and converted: the validators of the table
// of settings (app/tabla_ajustes.h). A value that cannot be used raises a runtime
// error (5) that names the setting, the value and where it came from (`origen`).
#include "data/cSesionDatos.h"
#include "json/decimal_exacto.h"

#include <QString>

// The service's base address must be an https address with a host and neither
// query nor fragment.
void validarUrlServicio(const QString& valor, const QString& origen);

// UrlServicioAlternativo: empty, or an address as UrlServicio's. Checked with the
// rest: a mistake here would show only on the day the first service fails.
void validarUrlServicioAlternativo(const QString& valor, const QString& origen);

// ArchivoCA: empty, or a regular file that can be read (never a folder, a FIFO
// or a device, which would hold the run for ever).
void comprobarArchivoCA(const QString& archivo, const QString& origen);

// ProxyServicio: empty, "directo", or a proxy address that libcurl can use (a
// known scheme, http when none, a host, an optional port, nothing after them).
// The message never shows the proxy's password.
void comprobarProxy(const QString& proxy, const QString& origen);

// Seconds allowed for each web request: a whole number from 1 to 300; empty
// gives `predeterminado`.
constexpr int EsperaWebMinima = 1, EsperaWebMaxima = 300;
int segundosEsperaWeb(const QString& texto, int predeterminado, const QString& origen);

// Days an answer may be old: a whole number from 1 to 60; empty gives `predeterminado`.
constexpr int AntiguedadMinima = 1, AntiguedadMaxima = 60;
int diasAntiguedad(const QString& texto, int predeterminado, const QString& origen);
constexpr int ComparacionMinima = 1, ComparacionMaxima = 366;
int diasComparacion(const QString& texto, int predeterminado, const QString& origen);

// Percent a price may move: a number from 1 to 1000 with at most two decimals
// ('.' as the decimal point); empty gives `predeterminado`.
constexpr int VariacionMinima = 1, VariacionTope = 1000;
DecimalExacto porcentajeVariacion(const QString& texto, DecimalExacto predeterminado, const QString& origen);

// CifradoSqlServer: "obligatorio" (or empty), "sin-verificar" or "no", letter case ignored.
CifradoSql nivelCifradoSqlServer(const QString& texto, const QString& origen);
