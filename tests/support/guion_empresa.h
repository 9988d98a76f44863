#pragma once
// The scripted answers of a company database on SQL Server (EMPRESA and its
// statistics database), for the tests that run the start-up and the recording
// against the scripted TDS server (support/servidor_tds.h).
#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The JSON array of a literal text.
QJsonArray json(const char* texto);
// A rule for one exact statement text (answering `veces` requests; 0: all).
QJsonObject exacta(const QString& texto, const char* respuesta, int veces = 0);
// A rule for the statements a regular expression matches whole.
QJsonObject patron(const QString& expresion, const char* respuesta);

// The server's clock, as "select  getDate() as fecha" answers it.
extern const QString AhoraServidor;
// Today's rows on that day, the recording's lock (15 s, half the script's time-out)
// and the procedure call with the prices of the tests' service.
extern const QString SentenciaHoy;
// The price checks' read of the latest recorded row, before the lock (no row in the script).
extern const QString SentenciaUltima;
extern const QString SentenciaBloqueo;
extern const QString LlamadaGrabar;
extern const char* const ColumnasCotizacion;  // TA_COTIZACION's columns, as the script writes them

// What a company database answers to the start-up and the recording: the user
// ANA (system rk204mx, password claveCifrada), a time-out of 30 s in the
// statistics database, no other setting, no task, and no rate today. Rules
// given in `primero` take precedence.
QJsonObject guionEmpresa(const QString& claveCifrada, const QJsonArray& primero = {});

// Whether `esperadas` appear in `todas` in this order (others may come between).
testing::AssertionResult enOrden(const QStringList& todas, const QStringList& esperadas);
