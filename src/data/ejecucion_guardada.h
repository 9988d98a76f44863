#pragma once
// Guarded statement execution: a statement list runs as one transaction batch;
// a batch that the database reports errors for is rolled back, recorded in the
// error table AUX_ERR and, when asked, shown to the operator.
#include "data/sentencias_sql.h"
#include "odbc/ado.h"

#include <QString>

class Contexto;

// Runs the non-blank elements of Sentencias as "BEGIN TRANSACTION " CR CR, CR +
// element for each, a final CR; then COMMIT, or ROLLBACK and the error table.
// Outputs: HuboError, ErrorNativo (first error's native number), TextoEjecutado
// (the batch as sent), TextoError (the errors, one "n : text" CR LF line each).
// ControlarDuplicado / ControlarRelacion: a first error 2627 / 547 gives only its
// description in TextoError, no box and an empty Descripcion in AUX_ERR.
// Unexpected failures are reported under "GActualizarDatoScript"; on every way
// out the batch's transaction is closed.
void GActualizarDatoScript(Contexto& ctx, const ListaSentenciasSQL& Sentencias, bool& HuboError, long& ErrorNativo,
                           bool ControlarDuplicado, bool ControlarRelacion, QString& TextoEjecutado,
                           QString& TextoError, bool AvisarOperador);

// Appends a row to AUX_ERR for a failed batch; every step skipped on failure,
// nothing reported. An empty Proceso becomes the executable's name.
void GrabaAuxErr(Contexto& ctx, const QString& SQL, QString& Proceso, long Error, const QString& Descripcion);

// What the connection's error list says about a batch.
struct ErroresDelLote {
    bool huboError = false;
    long nativo = 0;        // native number of the first error
    QString textoError;     // what TextoError gets
    QString textoRegistro;  // the error text for AUX_ERR and the box
};

// Reads the error list as the batch's outcome. Informational records (SQL state
// class "01", such as "Changed database context") are not errors: a list of them
// only is no error, and those before the first error are passed over. Of the rest,
// one record gives its line; several give the lines of all but the last (SQL
// Server follows an error with "The statement has been terminated.").
ErroresDelLote leerErroresDelLote(const ListaErrores& errores, bool ControlarDuplicado, bool ControlarRelacion);
