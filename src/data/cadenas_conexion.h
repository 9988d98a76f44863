#pragma once
// Connection texts of the data session: the ODBC connection string that
// cSesionDatos::Conectar opens, built from the session's properties or from an
// OLE DB connection text, and the platform that a text reaches.
#include <QString>

inline const QString OrigenSesionDatos = QStringLiteral("cSesionDatos");
// The name a SQL Server session carries (APP=), which a DBA sees in its session list.
inline const QString NombreAplicacionServidor = QStringLiteral("CotizacionAuto");

// A value of an ODBC connection string, braced when it holds ';', braces, '=' or
// blanks at its ends, so that it can never add an attribute of its own.
QString valorOdbc(const QString& valor);

// A value of an OLE DB connection text, between double quotes (inner ones
// doubled) when it holds ';', '=', a quote or blanks at its ends, so that a typed
// text never adds an attribute and reads back whole.
QString valorOleDb(const QString& valor);

class cSesionDatos;

// The encryption that the session's SQL Server connections ask for, naming the
// settings, for the message of a connection that failed.
QString describirCifradoSqlServer(const cSesionDatos& sesion);
