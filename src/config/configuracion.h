#pragma once
// Lookups and writes of the suite's configuration table (TA_CONFIGURACION):
// Cfg on the main session, CfgKV and GrabaCfgKV on the statistics session.
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class Contexto;
class cSesionDatos;

// Turns a text into a quoted SQL literal of the session's platform.
using FormatoLiteral = std::function<QString(const QString&)>;
FormatoLiteral literalesDe(const cSesionDatos& sesion);

// "SELECT VALOR, valoraux FROM <tabla> with(nolock)  WHERE CLAVE = '<clave trimmed>'",
// all in upper case for the two bracketed date keys.
QString sentenciaCfg(const QString& tabla, const QString& clave, const FormatoLiteral& formatoSql);
// "SELECT * FROM TA_CONFIGURACION with(nolock)  WHERE CLAVE = '<clave as passed>'".
QString sentenciaGrabaCfgKV(const QString& clave, const FormatoLiteral& formatoSql);

// The key's value on the main session: " " when the key has no row, "" when the
// session is not connected or the operator abandons a failure. valorAux receives
// the row's auxiliary value ("" when there is no row). Failures are reported as "Cfg".
QString Cfg(Contexto& ctx, const QString& clave, QString& valorAux);
// The same on the statistics session, always on TA_CONFIGURACION; reported as "CfgKV".
QString CfgKV(Contexto& ctx, const QString& clave, QString& valorAux);
// CfgKV telling a failed read (nullopt) from a stored value, an empty one included.
std::optional<QString> leerCfgKV(Contexto& ctx, const QString& clave, QString& valorAux);
// Inserts the key or updates its first row on the statistics session. Failures are
// passed over silently: the key is then simply not written.
void GrabaCfgKV(Contexto& ctx, const QString& clave, const QVariant& valor, const QString& valorAux,
                bool politicaNegocio, const QString& grupo, bool recortarValor);
