#pragma once
// The administrator's pre-flight check of a database (--verificar-servidor):
// what a DBA would check by hand before the first scheduled run, read from the
// open session and never written to. One line per check, OK or a warning.
#include <QString>
#include <vector>

class Contexto;

struct LineaVerificacion {
    bool correcta = true;
    QString asunto;  // "versión", "intercalación", "TA_COTIZACION", ...
    QString texto;   // what was found and, for a warning, what it means
};

inline LineaVerificacion lineaCorrecta(const QString& asunto, const QString& texto) { return {true, asunto, texto}; }
inline LineaVerificacion lineaAviso(const QString& asunto, const QString& texto) { return {false, asunto, texto}; }

// The checks of the session's database: SQL Server's (version, language and
// DATEFORMAT, collation, encryption, the column types the program writes, the
// procedure's parameters and permissions, the clock) or the embedded
// database's (its version, tables and columns, the procedure's view).
std::vector<LineaVerificacion> verificarServidor(Contexto& ctx);

// The line as printed: "OK     asunto: texto" or "AVISO  asunto: texto".
QString textoLinea(const LineaVerificacion& linea);
