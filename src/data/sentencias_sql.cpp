/*
 * Builds SQL text from a list of column and literal pairs. AgregarCampoSQL fills the list, and
 * AgregarSentencia or ArmarInsert joins it into INSERT or UPDATE text. Both joiners refuse an
 * empty list by throwing.
 */
#include "data/sentencias_sql.h"

#include "data/cSesionDatos.h"
#include "platform/error_ejecucion.h"

#include <QStringList>

namespace {

const QString OrigenSentencias = QStringLiteral("SentenciasSQL");

void exigirCampos(const ListaCamposSQL& campos)
{
    // An empty list raises the subscript-out-of-range error with origin "SentenciasSQL".
    if (campos.empty()) { throw errorDe(err::SubindiceFueraDeIntervalo, OrigenSentencias); }
}

QString nombres(const ListaCamposSQL& campos)
{
    QStringList lista;
    for (const CampoSQL& c : campos) { lista << c.Nombre; }
    return lista.join(u',');
}

QString literales(const ListaCamposSQL& campos)
{
    QStringList lista;
    for (const CampoSQL& c : campos) { lista << c.Valor; }
    return lista.join(u',');
}

}  // namespace

void AgregarCampoSQL(const cSesionDatos& sesion, ListaCamposSQL& campos, const QString& Campo, QString& Valor,
                     const QString& Delimitador, bool Nuevo)
{
    if (Nuevo) {
        // Nuevo drops the whole earlier list; the one new pair is filled below.
        campos.assign(1, CampoSQL{});
    } else {
        campos.push_back(CampoSQL{});
    }
    Valor.remove(u'\'');
    CampoSQL& ultimo = campos.back();
    ultimo.Nombre = Campo;
    ultimo.Valor =
        Valor.toUpper() == QStringLiteral("NULL") ? QStringLiteral("Null") : sesion.FormatoSQL(Valor, Delimitador);
}

void AgregarSentencia(ListaCamposSQL& Campos, ListaSentenciasSQL& Sentencias, const QString& Tabla, bool EsUpdate,
                      QString& Condicion, bool Conservar)
{
    exigirCampos(Campos);
    QString sentencia;
    if (!EsUpdate) {
        sentencia = QStringLiteral("INSERT INTO ") + Tabla + QStringLiteral(" (") + nombres(Campos) +
                    QStringLiteral(") VALUES (") + literales(Campos) + u')';
    } else {
        QStringList pares;
        for (const CampoSQL& c : Campos) { pares << c.Nombre + QStringLiteral(" = ") + c.Valor; }
        if (!Condicion.contains(QStringLiteral("WHERE"), Qt::CaseInsensitive)) {
            // Example: "Id = 3" becomes " WHERE Id = 3", giving "UPDATE t SET a = x  WHERE Id = 3"
            // with two blanks.
            Condicion = QStringLiteral(" WHERE ") + Condicion;
        }
        sentencia = QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") + pares.join(u',') + u' ' + Condicion;
    }
    Sentencias.push_back(sentencia);
    Sentencias.push_back(QString());
    // One empty pair is left, not an empty list, so a later exigirCampos does not throw.
    if (!Conservar) { Campos.assign(1, CampoSQL{}); }
}

void ArmarInsert(QString& Sentencia, ListaCamposSQL& Campos, bool Limpiar)
{
    exigirCampos(Campos);
    // The text is appended to whatever Sentencia already holds, for example "INSERT INTO t "
    // giving "INSERT INTO t (a,b) VALUES (x,y)".
    Sentencia += u'(' + nombres(Campos) + QStringLiteral(") VALUES (") + literales(Campos) + u')';
    if (Limpiar) { Campos.clear(); }
}
