/*
 * Splits the compiled-in schema script into statements and runs them on a SQLite connection.
 * sentenciasDeScript scans character by character and collects words, so that semicolons inside a
 * CREATE TRIGGER body do not end the statement. aplicarEsquemaSqlite runs every statement in one
 * transaction. completarEsquemaSqlite runs, for each missing table, only the statements that
 * mention its name.
 */
#include "data/esquema_sqlite.h"

#include "data/esquema_sqlite_texto.h"
#include "odbc/transaccion.h"

QString esquemaSqlite() { return QString::fromUtf8(EsquemaSqliteTexto); }

std::vector<QString> sentenciasDeScript(const QString& script)
{
    std::vector<QString> sentencias;
    QString actual;
    QStringList palabras;  // the statement's first words, to recognise CREATE TRIGGER
    QString palabra;
    int profundidad = 0;  // BEGIN/CASE ... END inside a trigger body
    auto cerrarPalabra = [&] {
        if (palabra.isEmpty()) { return; }
        const QString p = palabra.toUpper();
        palabra.clear();
        // The first four words are enough to see TRIGGER in "CREATE TRIGGER" or "CREATE TEMP
        // TRIGGER".
        if (palabras.size() < 4) { palabras << p; }
        // Depth is counted only in trigger statements. Example: "...BEGIN UPDATE y SET a = CASE
        // WHEN 1 THEN 2 END; END;" goes 1, 2, back to 1, so the first ';' is kept inside; the
        // second END brings depth to 0 and the last ';' splits.
        if (!palabras.contains(QStringLiteral("TRIGGER"))) { return; }
        if (p == QStringLiteral("BEGIN") || p == QStringLiteral("CASE")) { ++profundidad; }
        if (p == QStringLiteral("END")) { --profundidad; }
    };
    auto terminar = [&] {
        if (!actual.trimmed().isEmpty()) { sentencias.push_back(actual.trimmed()); }
        actual.clear();
        palabras.clear();
        profundidad = 0;
    };
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        if (c.isLetterOrNumber() || c == u'_') {
            palabra += c;
            actual += c;
            continue;
        }
        cerrarPalabra();
        // The comment is skipped up to the newline but not including it; that newline then becomes
        // a blank.
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            while (i + 1 < n && script[i + 1] != u'\n') { ++i; }
        } else if (c == u'\'' || c == u'"') {
            // A literal or quoted name, copied whole (a doubled quote stays inside).
            qsizetype j = i + 1;
            // Example: in 'it''s' the doubled quote advances j by 2, and the loop stops at the
            // closing quote. An unclosed literal runs to the end of the script.
            while (j < n && !(script[j] == c && !(j + 1 < n && script[j + 1] == c))) { j += script[j] == c ? 2 : 1; }
            actual += script.mid(i, j - i + 1);
            i = j;
        } else if (c == u';' && profundidad <= 0) {
            terminar();
        } else if (c == u'\r' || c == u'\n') {
            actual += u' ';
        } else {
            actual += c;
        }
    }
    // Closes the last word and keeps a final statement that has no trailing ';'.
    cerrarPalabra();
    terminar();
    return sentencias;
}

void aplicarEsquemaSqlite(Conexion& conexion)
{
    Transaccion transaccion(conexion);
    for (const QString& s : sentenciasDeScript(esquemaSqlite())) { conexion.ejecutar(s); }
    transaccion.confirmar();
}

void completarEsquemaSqlite(Conexion& conexion)
{
    // The tables added after the first databases were made, each with what
    // belongs to it (indexes), named by the statements that mention it.
    for (const QString& tabla : {QStringLiteral("TA_COTIZACION_PROCEDENCIA")}) {
        const std::unique_ptr<Recordset> existe = conexion.abrirRecordset(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = '%1'").arg(tabla),
            cursor::SoloAdelante, bloqueo::SoloLectura);
        // A found row means the table exists; an empty result (bof) means the table is created.
        if (!existe->bof()) { continue; }
        Transaccion transaccion(conexion);
        for (const QString& s : sentenciasDeScript(esquemaSqlite())) {
            // Matching is by substring, so the CREATE TABLE and every CREATE INDEX ... ON that
            // table run together.
            if (s.contains(tabla)) { conexion.ejecutar(s); }
        }
        transaccion.confirmar();
    }
}
