#pragma once
// The error log file RIZUD.LOG: one line per report, appended, never truncated,
// Windows-1252 text with CR LF.
//   "12-31-2024 23:59:58 Rutina: - Cfg Mensaje Ha ocurrido ... Respondió : Reintentar"
#include <QDateTime>
#include <QFile>
#include <QString>

class Contexto;

inline const QString NombreRegistroErrores = QStringLiteral("RIZUD.LOG");

// The word logged for an answer code ("" for OK and unknown codes).
QString palabraRespuesta(int respuesta);

// The line without its CR LF. parteRutina is " - name" or empty; both it and the
// message are trimmed, and line breaks in the message become blanks so that each
// report stays one line.
QString lineaRegistroErrores(const QDateTime& momento, const QString& parteRutina, const QString& mensaje,
                             int respuesta);

// Path of RIZUD.LOG (TEMP/TMP rule, CarpetaSistema last); empty when no folder can be found.
QString rutaRegistroErrores(Contexto& ctx);

// Opens (creating when missing) the log for appending. False when it cannot.
bool abrirRegistroErrores(QFile& archivo, const QString& ruta);
// Writes one line and its CR LF in Windows-1252. False when it cannot.
bool escribirLineaRegistro(QFile& archivo, const QString& linea);

// Appends one line, in the form above and at the path that ReportarError uses, for
// a failure that nobody is asked about (an unattended run). Never raises.
void anotarEnRegistro(Contexto& ctx, const QString& rutina, const QString& mensaje, int respuesta = 0);

// A failure that ends the run without asking anybody: one line on standard error
// and the same text in the log.
void informarFallo(Contexto& ctx, const QString& rutina, const QString& mensaje);
