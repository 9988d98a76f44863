#pragma once
// The values bound as input parameters of a statement, built from what the
// callers assign, and the text a recordset shows for an assigned value.
#include "odbc/ado.h"

#include <sql.h>
#include <sqlext.h>

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace odbc {

// A value bound as an input parameter; its buffer lives as long as the statement.
struct ValorParametro {
    SQLSMALLINT tipoC = SQL_C_CHAR;
    SQLSMALLINT tipoSql = SQL_VARCHAR;
    SQLULEN tamanio = 1;
    SQLSMALLINT decimales = 0;
    QByteArray datos;
    SQLLEN indicador = SQL_NULL_DATA;
    bool salida = false;  // an output parameter, filled by the driver
};

ValorParametro parametroNulo();
ValorParametro parametroTexto(const QString& texto, bool unicode);
ValorParametro parametroEntero(qint64 valor);
ValorParametro parametroReal(double valor);
// An output parameter of type int: a procedure's return status in "{? = CALL ...}".
ValorParametro parametroEstadoDevuelto();
// An exact decimal: SQL_DECIMAL(19,4) from its text on servers; plain text on
// SQLite, whose DECIMAL would turn it into a binary float.
ValorParametro parametroMoneda(Moneda valor, bool unicode, PlataformaDatos plataforma);
// Any QVariant the callers assign (texts, numbers, Booleans as 1/0, dates, Moneda,
// FechaHora, Campo); null or invalid gives NULL.
ValorParametro parametroDesdeVariant(const QVariant& valor, bool unicode, PlataformaDatos plataforma);

// Invariant text of an assigned value, as the recordset shows it afterwards.
QString textoInvariante(const QVariant& valor, PlataformaDatos plataforma, bool& nulo);

}  // namespace odbc
