#pragma once
// The statement builders: a field list of column names with their SQL literals,
// turned into an INSERT or UPDATE text appended to a statement list (which
// GActualizarDatoScript then runs as one transaction), or completing an INSERT.
#include <QString>
#include <vector>

class cSesionDatos;

struct CampoSQL {
    QString Nombre;  // column name
    QString Valor;   // the value already written as an SQL literal ("'texto'", "Null")
};

using ListaCamposSQL = std::vector<CampoSQL>;
using ListaSentenciasSQL = std::vector<QString>;

// Adds a column to the field list (Nuevo: start a new list with it). Apostrophes
// are removed from Valor, in the caller's variable too; a value that reads "NULL"
// in any case becomes the keyword Null, any other the session's literal for it
// with the marker Delimitador ("'": a quoted text).
void AgregarCampoSQL(const cSesionDatos& sesion, ListaCamposSQL& campos, const QString& Campo, QString& Valor,
                     const QString& Delimitador, bool Nuevo);

// Appends "INSERT INTO t (a,b) VALUES (x,y)" or "UPDATE t SET a = x,b = y <Condicion>"
// to Sentencias, then one empty element. A Condicion without the word WHERE gets
// " WHERE " in front (in the caller's variable too). Conservar false: the field
// list becomes one empty pair.
void AgregarSentencia(ListaCamposSQL& Campos, ListaSentenciasSQL& Sentencias, const QString& Tabla, bool EsUpdate,
                      QString& Condicion, bool Conservar);

// Completes Sentencia with "(names) VALUES (literals)". Limpiar: the list is emptied.
void ArmarInsert(QString& Sentencia, ListaCamposSQL& Campos, bool Limpiar);
