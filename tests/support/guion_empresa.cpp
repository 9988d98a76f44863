// The scripted answers of a company database on SQL Server, for the tests that
// run the start-up and the recording against the scripted TDS server.
#include "support/guion_empresa.h"

#include <QJsonDocument>
#include <QRegularExpression>

QJsonArray json(const char* texto) { return QJsonDocument::fromJson(QByteArray(texto)).array(); }

// The text is regex-escaped, so the server matches it literally: a statement containing "(" or "*"
// needs no escaping by the caller. "times" is written only when veces > 0; with 0 it is absent and
// the rule answers every matching request.
QJsonObject exacta(const QString& texto, const char* respuesta, int veces)
{
    QJsonObject r{{QStringLiteral("match"), QRegularExpression::escape(texto)},
                  {QStringLiteral("answer"), json(respuesta)}};
    if (veces > 0) { r[QStringLiteral("times")] = veces; }
    return r;
}

// Unlike exacta, the expression goes through unescaped, so callers escape literal parentheses
// themselves, as the configuration rule below does with with\(nolock\).
QJsonObject patron(const QString& expresion, const char* respuesta)
{
    return {{QStringLiteral("match"), expresion}, {QStringLiteral("answer"), json(respuesta)}};
}

// The other constants derive from this instant: SentenciaHoy compares against 13/12/2026 (CONVERT
// style 103 is dd/mm/yyyy), and SentenciaUltima and LlamadaGrabar carry the same
// 2026-12-13T10:30:00.
const QString AhoraServidor = QStringLiteral("2026-12-13T10:30:00");

const QString SentenciaHoy = QStringLiteral(
    "SELECT * FROM TA_COTIZACION WHERE CONVERT(VARCHAR(10), "
    "FECHA_HORA, 103)= '13/12/2026'  order by id desc ");
const QString SentenciaUltima = QStringLiteral(
    "SELECT TOP 1 * FROM TA_COTIZACION WHERE FECHA_HORA <= "
    "'2026-12-13T10:30:00' ORDER BY FECHA_HORA DESC, id DESC");
const QString SentenciaBloqueo = QStringLiteral(
    "BEGIN TRANSACTION\nDECLARE @resultado INT\nEXEC @resultado "
    "= sp_getapplock @Resource = "
    "N'CotizacionAuto.TA_COTIZACION', @LockMode = N'Exclusive', "
    "@LockOwner = N'Transaction', @LockTimeout = 15000\n"
    "IF @resultado < 0 RAISERROR(N'No se pudo obtener el "
    "bloqueo de la grabación de cotizaciones (%d).', 16, 1, "
    "@resultado)");
const QString LlamadaGrabar = QStringLiteral(
    "RPC sp_grabarCotizacion(nvarchar(250) 2026-12-13T10:30:00, "
    "decimal(19,4) 1060.5000, decimal(19,4) 1234.5000, "
    "decimal(19,4) 190.2500, decimal(19,4) 0.0000)");
// A JSON text rather than a QJsonArray, because it is pasted with arg() into the "columns" of the
// answers to SentenciaHoy and SentenciaUltima.
const char* const ColumnasCotizacion =
    R"j([["id", "int"], ["FECHA_HORA", "datetime"], ["Moneda2", "money"], ["Moneda3", "money"], ["Moneda4", "money"],
        ["Moneda5", "money"], ["FH_VERIFICACION", "datetime"]])j";

QJsonObject guionEmpresa(const QString& claveCifrada, const QJsonArray& primero)
{
    // The caller's rules are put ahead of every default rule appended below; this placement is how
    // they take precedence.
    QJsonArray reglas = primero;
    // The encrypted password is substituted for %1 inside the JSON text. The same row answers both
    // user lookups below.
    const QString usuario = QStringLiteral(
                                R"j([{"columns": [["Nombre", "varchar(50)"], ["Password", "varchar(250)"],
        ["SISTEMA", "varchar(20)"]], "rows": [["ANA", "%1", "rk204mx"]]}])j")
                                .arg(claveCifrada);
    // Held in a named byte array so that the constData pointers given to exacta point at bytes
    // that stay alive while json() parses them.
    const QByteArray filaUsuario = usuario.toUtf8();
    // Each default rule is appended after the caller's, in the order listed.
    for (
        const QJsonObject& r : {
            // Only the TimeOut key gets a value (30). The pattern that follows answers an empty
            // row set for the lowercase form of the settings read, with any single-word key.
            exacta(
                QStringLiteral("SELECT VALOR, valoraux FROM TA_CONFIGURACION "
                               "with(nolock)  WHERE CLAVE = 'TimeOut'"),
                R"j([{"columns": [["VALOR", "varchar(250)"], ["valoraux", "varchar(250)"]], "rows": [["30", null]]}])j"),
            patron(
                QStringLiteral(R"j(SELECT VALOR, valoraux FROM ta_configuracion with\(nolock\)  WHERE CLAVE = '\w+')j"),
                R"j([{"columns": [["VALOR", "varchar(250)"], ["valoraux", "varchar(250)"]], "rows": []}])j"),
            exacta(QStringLiteral("SELECT * FROM v_ta_unidadNegocio with(nolock) "
                                  "WHERE codigo = '   1'"),
                   R"j([{"columns": [["codigo", "varchar(4)"], ["nombre", "varchar(50)"]], "rows": []}])j"),
            exacta(QStringLiteral("Select * from ta_usuarios  with(nolock)  "
                                  "where Nombre = 'ANA'"),
                   filaUsuario.constData()),
            exacta(QStringLiteral("SELECT * FROM TA_USUARIOS WHERE NOMBRE = 'ANA' "
                                  "AND (SISTEMA = 'rk204mx' OR SISTEMA = 'VELT') "),
                   filaUsuario.constData()),
            // The task lookup names the running executable.
            patron(QRegularExpression::escape(QStringLiteral(
                       "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre  FROM TA_TAREAS  "
                       "with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave  WHERE "
                       "(TA_TAREAS.USUARIO = 'ANA ') AND (TA_MENU.Proceso LIKE '%")) +
                       QStringLiteral("[^%']*%'\\)"),
                   R"j([{"columns": [["USUARIO", "varchar(50)"], ["Proceso", "varchar(50)"], ["Clave", "int"],
                        ["Nombre", "varchar(50)"]], "rows": []}])j"),
            patron(
                QStringLiteral("BEGIN TRANSACTION \r\r\rINSERT INTO Control_Acceso "
                               R"j(\(Maquina,Usuario,Formulario,Tarea,Ingreso,NombreUsuario\) VALUES \('[^']*','ANA',)j"
                               R"j('COTIZACIONAUTO','COTIZACIONAUTO','\d\d/\d\d/\d\d \d\d:\d\d','ANA'\))j"
                               "\r"),
                R"j([{"count": 1}])j"),
            exacta(QStringLiteral("COMMIT TRANSACTION"), "[{}]"),
            // A company database as the suite has it: the rates' origin table is
            // made by the DBA's script, which this one has not run.
            exacta(QStringLiteral("SELECT COUNT(*) AS n FROM TA_COTIZACION_PROCEDENCIA WHERE 1 = 0"),
                   R"j([{"messages": [{"number": 208, "class": 16, "state": 1,
                        "message": "Invalid object name 'TA_COTIZACION_PROCEDENCIA'."}]}])j"),
            exacta(SentenciaBloqueo, R"j([{}])j"),
            exacta(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"), "[{}]"),
            exacta(QStringLiteral("select  getDate() as fecha"),
                   QStringLiteral(R"j([{"columns": [["fecha", "datetime"]], "rows": [["%1"]]}])j")
                       .arg(AhoraServidor)
                       .toUtf8()
                       .constData()),
            exacta(SentenciaHoy, QStringLiteral(R"j([{"columns": %1, "rows": []}])j")
                                     .arg(QLatin1String(ColumnasCotizacion))
                                     .toUtf8()
                                     .constData()),
            exacta(SentenciaUltima, QStringLiteral(R"j([{"columns": %1, "rows": []}])j")
                                        .arg(QLatin1String(ColumnasCotizacion))
                                        .toUtf8()
                                        .constData()),
        }) {
        reglas.append(r);
    }
    // The procedure call is matched by its RPC name, not by statement text. It answers one
    // affected row with return status 0.
    reglas.append(QJsonObject{{QStringLiteral("rpc"), QStringLiteral("sp_grabarCotizacion")},
                              {QStringLiteral("answer"), json(R"j([{"count": 1}])j")},
                              {QStringLiteral("status"), 0}});
    // Two logins and two databases are known: EMPRESA and the statistics database.
    return {
        {QStringLiteral("logins"), QJsonObject{{QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")},
                                               {QStringLiteral("RI_RERIROZAZORI"), QStringLiteral("RI_RERIROZAZORI")}}},
        {QStringLiteral("databases"), QJsonArray{QStringLiteral("EMPRESA"), QStringLiteral("RI_RERIROZAZORI")}},
        // The reference schema's procedure and date columns (db/sqlserver_schema.sql): the
        // server refuses what SQL Server would refuse for them.
        {QStringLiteral("procedures"),
         QJsonObject{{QStringLiteral("sp_grabarCotizacion"),
                      json(R"j([["@Fecha", "varchar(250)"], ["@Moneda2", "money"], ["@Moneda3", "money"],
                                ["@Moneda4", "money"], ["@Moneda5", "money"]])j")}}},
        {QStringLiteral("datetime_columns"),
         QJsonObject{{QStringLiteral("TA_COTIZACION"),
                      QJsonArray{QStringLiteral("FECHA_HORA"), QStringLiteral("FH_VERIFICACION")}}}},
        {QStringLiteral("rules"), reglas}};
}

// Each expected text is searched for only after the previous one's position. Example: todas [A, B,
// A] with esperadas [B, A] finds B at 1, then A at 2, and succeeds. With esperadas [A, A, A], the
// third A is not found from index 3, and the failure lists every received text.
testing::AssertionResult enOrden(const QStringList& todas, const QStringList& esperadas)
{
    qsizetype desde = 0;
    for (const QString& e : esperadas) {
        const qsizetype i = todas.indexOf(e, desde);
        if (i < 0) {
            return testing::AssertionFailure() << "falta, o fuera de orden: " << e.toStdString() << "\nrecibidas:\n"
                                               << todas.join(u'\n').toStdString();
        }
        // Advancing past the match means one received statement cannot satisfy two expected
        // entries, so duplicates must each occur.
        desde = i + 1;
    }
    return testing::AssertionSuccess();
}
