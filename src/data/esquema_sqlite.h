#pragma once
// The embedded database's schema (db/sqlite_schema.sql, compiled in) and its
// application to a new database file.
#include "odbc/ado.h"

#include <QString>
#include <vector>

// The schema script.
QString esquemaSqlite();

// The statements of a SQLite script: split at ';' outside literals, comments and
// trigger bodies; comments dropped and line breaks turned into blanks, since the
// connection runs a text with line breaks as one statement per line.
std::vector<QString> sentenciasDeScript(const QString& script);

// Runs the schema in one transaction on an open SQLite connection. On failure
// everything is rolled back, the statement's errors stay in the list, and the
// error is raised.
void aplicarEsquemaSqlite(Conexion& conexion);

// Adds to an existing embedded database the tables that later versions brought
// (the rates' origin), when missing. Raises as Conexion::ejecutar does.
void completarEsquemaSqlite(Conexion& conexion);
