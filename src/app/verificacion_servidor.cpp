/*
 * Produces the OK and AVISO lines that describe the database a run is connected to, choosing the
 * SQL Server checks or the embedded SQLite checks from the connection's platform. Each check is a
 * lambda handed to comprobar, so a query the server refuses becomes one warning and the later
 * checks still run. leer turns any result into rows keyed by lower-case column name, which the
 * checks and compararColumnas/compararParametros read. In the SQL Server path, the idioma check
 * must run before columnas: it fills formatoFecha, which the column comparison receives, and which
 * stays "?" when the language query fails.
 */
#include "app/verificacion_servidor.h"

#include "app/esquema_esperado.h"
#include "data/contexto.h"

#include <QStringList>

#include <cstdlib>
#include <functional>
#include <map>

namespace {

// Every row of a query, each column's text by its name in lower case (null: empty).
FilasConsulta leer(Contexto& ctx, const QString& sql)
{
    // Rows come back as text only; the clock check opens its own recordset because it needs a date
    // value.
    FilasConsulta filas;
    auto rs = ctx.sesion().conexion().abrirRecordset(sql, cursor::SoloAdelante, bloqueo::SoloLectura);
    const std::vector<QString> nombres = rs->nombresCampos();
    // A forward-only, read-only cursor is walked to eof. An empty result gives an empty vector,
    // which the callers test with f.empty() before indexing row 0.
    for (; !rs->eof(); rs->moverSiguiente()) {
        std::map<QString, QString> fila;
        // Keys are lower-cased so that a lookup such as at("version") finds the column whatever
        // case the server reports its name in.
        for (const QString& n : nombres) { fila[n.toLower()] = rs->campo(n).aTexto(); }
        filas.push_back(std::move(fila));
    }
    return filas;
}

// Runs one check; a query the server refuses is a warning that says so.
void comprobar(std::vector<LineaVerificacion>& lineas, const QString& asunto,
               const std::function<void(std::vector<LineaVerificacion>&)>& paso)
{
    // Only ErrorEjecucion is turned into a warning, headed by asunto and "no se pudo comprobar: "
    // plus the error's description; any other exception leaves verificarServidor. Lines the step
    // pushed before throwing stay in the list.
    try {
        paso(lineas);
    } catch (const ErrorEjecucion& e) {
        lineas.push_back(lineaAviso(asunto, QStringLiteral("no se pudo comprobar: ") + e.descripcion()));
    }
}

QString descripcionCertificado(const cSesionDatos& s)
{
    // Used inside the cifrado lines. For Obligatorio it names the certificate source, which is the
    // system's certificates when ArchivoCASqlServer is empty.
    switch (s.CifradoSqlServer) {
        case CifradoSql::Obligatorio:
            return QStringLiteral("certificado verificado (CifradoSqlServer=obligatorio) con ") +
                   (s.ArchivoCASqlServer.isEmpty()
                        ? QStringLiteral("los certificados del sistema")
                        : QStringLiteral("ArchivoCASqlServer (") + s.ArchivoCASqlServer + u')') +
                   QStringLiteral(" y el nombre del servidor");
        case CifradoSql::SinVerificar:
            return QStringLiteral(
                "certificado sin verificar (CifradoSqlServer=sin-verificar): no protege de una máquina que responda "
                "en lugar del servidor");
        case CifradoSql::No:
            return QStringLiteral("CifradoSqlServer=no");
    }
    // Reached only for a value outside the three enumerators, giving an empty description.
    return QString();
}

std::vector<LineaVerificacion> verificarSqlServer(Contexto& ctx)
{
    std::vector<LineaVerificacion> lineas;
    comprobar(lineas, QStringLiteral("versión"), [&](auto& l) {
        const FilasConsulta f =
            leer(ctx, QStringLiteral("SELECT CAST(SERVERPROPERTY('ProductVersion') AS nvarchar(128)) AS "
                                     "version, CAST(SERVERPROPERTY('Edition') AS nvarchar(128)) AS edicion"));
        const QString version = f.empty() ? QString() : f[0].at(QStringLiteral("version"));
        // The major number is the part before the first dot: "16.0.1000.6" gives 16 and an OK
        // line, while "10.50.6000.34" gives 10 and a warning. An empty version, as from an empty
        // result, reads as 0 and also warns.
        const QString texto = QStringLiteral("SQL Server %1 (%2)")
                                  .arg(version, f.empty() ? QString() : f[0].at(QStringLiteral("edicion")));
        // The reference schema and the statements need SQL Server 2012 (11.0) or later.
        l.push_back(version.section(u'.', 0, 0).toInt() >= 11
                        ? lineaCorrecta(QStringLiteral("versión"), texto)
                        : lineaAviso(QStringLiteral("versión"),
                                     texto + QStringLiteral(": el programa necesita SQL Server 2012 o posterior")));
    });
    QString formatoFecha = QStringLiteral("?");
    comprobar(lineas, QStringLiteral("idioma"), [&](auto& l) {
        const FilasConsulta f =
            leer(ctx, QStringLiteral("SELECT @@LANGUAGE AS idioma, (SELECT date_format FROM "
                                     "sys.dm_exec_sessions WHERE session_id = @@SPID) AS formato_fecha"));
        // Throwing here routes the empty answer through comprobar as "no se pudo comprobar: sin
        // respuesta" and leaves formatoFecha as "?".
        if (f.empty()) { throw ErrorEjecucion(err::ErrorProveedor, QStringLiteral("sin respuesta")); }
        // formatoFecha is captured by reference and read later by the columnas check.
        formatoFecha = f[0].at(QStringLiteral("formato_fecha"));
        l.push_back(
            lineaCorrecta(QStringLiteral("idioma"),
                          QStringLiteral("%1, DATEFORMAT %2 (los del login; las fechas propias del programa van en ISO "
                                         "8601 y se leen igual con cualquiera)")
                              .arg(f[0].at(QStringLiteral("idioma")), formatoFecha)));
    });
    comprobar(lineas, QStringLiteral("intercalación"), [&](auto& l) {
        const FilasConsulta f = leer(ctx, QStringLiteral("SELECT CAST(DATABASEPROPERTYEX(DB_NAME(), 'Collation') AS "
                                                         "nvarchar(128)) AS intercalacion"));
        const QString intercalacion = f.empty() ? QString() : f[0].at(QStringLiteral("intercalacion"));
        // Any collation containing "_CI" counts as case-insensitive, such as Modern_Spanish_CI_AS.
        // Latin1_General_CS_AS, or an empty answer, gives the warning.
        if (intercalacion.contains(QStringLiteral("_CI"), Qt::CaseInsensitive)) {
            l.push_back(lineaCorrecta(QStringLiteral("intercalación"),
                                      intercalacion + QStringLiteral(" (no distingue mayúsculas)")));
        } else {
            l.push_back(
                lineaAviso(QStringLiteral("intercalación"),
                           intercalacion + QStringLiteral(": distingue mayúsculas, y las sentencias de la suite "
                                                          "comparan usuarios y claves sin distinguirlas; la base "
                                                          "necesita una intercalación _CI_ (Modern_Spanish_CI_AS)")));
        }
    });
    comprobar(lineas, QStringLiteral("cifrado"), [&](auto& l) {
        const cSesionDatos& s = ctx.sesion();
        QString cifrada;
        // The inner try keeps a refused query from ending the whole check: cifrada stays empty and
        // the verdict falls back on the configured level.
        try {
            const FilasConsulta f =
                leer(ctx, QStringLiteral("SELECT encrypt_option AS cifrada FROM sys.dm_exec_connections "
                                         "WHERE session_id = @@SPID"));
            if (!f.empty()) { cifrada = f[0].at(QStringLiteral("cifrada")); }
        } catch (const ErrorEjecucion&) {
            // Without VIEW SERVER STATE the server does not say; the setting does.
        }
        const bool pedida = s.CifradoSqlServer != CifradoSql::No;
        // The connection counts as unencrypted when the server answers FALSE, or when it gives no
        // answer and CifradoSqlServer=no. A silent server with a requested level counts as
        // encrypted. Beyond that, sin-verificar still warns and every other case is OK.
        const bool sinCifrar =
            cifrada.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0 || (cifrada.isEmpty() && !pedida);
        if (sinCifrar) {
            l.push_back(lineaAviso(QStringLiteral("cifrado"),
                                   QStringLiteral("la conexión no está cifrada (") + descripcionCertificado(s) +
                                       QStringLiteral("): la clave del login viaja en claro")));
        } else if (s.CifradoSqlServer == CifradoSql::SinVerificar) {
            l.push_back(lineaAviso(QStringLiteral("cifrado"), QStringLiteral("cifrada, ") + descripcionCertificado(s)));
        } else {
            l.push_back(
                lineaCorrecta(QStringLiteral("cifrado"), QStringLiteral("cifrada, ") + descripcionCertificado(s)));
        }
    });
    comprobar(lineas, QStringLiteral("columnas"), [&](auto& l) {
        // formatoFecha carries the DATEFORMAT read by the idioma check, or "?" when that check
        // failed.
        compararColumnas(l,
                         leer(ctx, QStringLiteral("SELECT TABLE_NAME AS tabla, COLUMN_NAME AS columna, DATA_TYPE AS "
                                                  "tipo FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME IN "
                                                  "('TA_COTIZACION', 'Control_Acceso', 'AUX_ERR', "
                                                  "'V_MV_CPTEACCIONES') ORDER BY TABLE_NAME, ORDINAL_POSITION")),
                         formatoFecha);
    });
    comprobar(lineas, QStringLiteral("sp_grabarCotizacion"), [&](auto& l) {
        // Parameters come in declaration order for compararParametros to check against the
        // expected ones.
        compararParametros(l, leer(ctx, QStringLiteral("SELECT PARAMETER_NAME AS nombre, DATA_TYPE AS tipo FROM "
                                                       "INFORMATION_SCHEMA.PARAMETERS WHERE SPECIFIC_NAME = "
                                                       "'sp_grabarCotizacion' ORDER BY ORDINAL_POSITION")));
    });
    comprobar(lineas, QStringLiteral("permisos"), [&](auto& l) {
        const FilasConsulta f = leer(ctx, QStringLiteral("SELECT HAS_PERMS_BY_NAME('sp_grabarCotizacion', 'OBJECT', "
                                                         "'EXECUTE') AS grabar, HAS_PERMS_BY_NAME('sys.sp_getapplock', "
                                                         "'OBJECT', 'EXECUTE') AS bloqueo"));
        QStringList faltan;
        // HAS_PERMS_BY_NAME's answer is compared as the text "1". An empty result counts both
        // permissions as missing, and the message joins them as "sp_grabarCotizacion ni
        // sp_getapplock".
        if (f.empty() || f[0].at(QStringLiteral("grabar")) != QStringLiteral("1")) {
            faltan << QStringLiteral("sp_grabarCotizacion");
        }
        if (f.empty() || f[0].at(QStringLiteral("bloqueo")) != QStringLiteral("1")) {
            faltan << QStringLiteral("sp_getapplock");
        }
        l.push_back(
            faltan.isEmpty()
                ? lineaCorrecta(QStringLiteral("permisos"),
                                QStringLiteral("el usuario puede ejecutar sp_grabarCotizacion y sp_getapplock"))
                : lineaAviso(QStringLiteral("permisos"), QStringLiteral("el usuario no puede ejecutar ") +
                                                             faltan.join(QStringLiteral(" ni ")) +
                                                             QStringLiteral(": el DBA debe concederle EXECUTE")));
    });
    comprobar(lineas, QStringLiteral("reloj"), [&](auto& l) {
        // Read directly rather than through leer so the field can be taken as a date and time
        // instead of text.
        auto rs = ctx.sesion().conexion().abrirRecordset(QStringLiteral("select  getDate() as fecha"),
                                                         cursor::SoloAdelante, bloqueo::SoloLectura);
        const QDateTime servidor = rs->campo(QStringLiteral("fecha")).aFechaHora().aQDateTime();
        // secsTo is positive when the server is ahead. A local 10:00:00 against a server 10:01:30
        // gives 90, shown as "90 s después que", and since that is over 60 it gives a warning.
        const qint64 diferencia = ctx.reloj().ahora().secsTo(servidor);
        const QString texto = QStringLiteral("el del servidor marca %1, %2 s %3 el de este equipo")
                                  .arg(servidor.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")))
                                  .arg(std::llabs(diferencia))
                                  .arg(diferencia < 0 ? QStringLiteral("antes que") : QStringLiteral("después que"));
        // The day of a row, and the price checks' age, come from the server's clock.
        l.push_back(std::llabs(diferencia) <= 60
                        ? lineaCorrecta(QStringLiteral("reloj"), texto)
                        : lineaAviso(QStringLiteral("reloj"),
                                     texto + QStringLiteral(": las filas se fechan con el reloj del "
                                                            "servidor; revise su hora y su zona horaria")));
    });
    return lineas;
}

std::vector<LineaVerificacion> verificarEmbebida(Contexto& ctx)
{
    std::vector<LineaVerificacion> lineas;
    comprobar(lineas, QStringLiteral("versión"), [&](auto& l) {
        const FilasConsulta f = leer(ctx, QStringLiteral("SELECT sqlite_version() AS version"));
        l.push_back(lineaCorrecta(
            QStringLiteral("versión"),
            QStringLiteral("base embebida SQLite %1 (%2)")
                .arg(f.empty() ? QString() : f[0].at(QStringLiteral("version")), ctx.sesion().archivoBaseEmbebida())));
    });
    // Pushed without a query or comprobar, so the embedded path always gives this OK line.
    lineas.push_back(
        lineaCorrecta(QStringLiteral("intercalación"),
                      QStringLiteral("las comparaciones no distinguen mayúsculas (la traducción de las sentencias)")));
    comprobar(lineas, QStringLiteral("columnas"), [&](auto& l) {
        FilasConsulta filas;
        QStringList tablas;
        // Each expected table is queried once: tablas records the names already read, since
        // columnasEsperadas may list a table for several columns.
        for (const ColumnaEsperada& c : columnasEsperadas()) {
            if (tablas.contains(QLatin1String(c.tabla))) { continue; }
            tablas << QLatin1String(c.tabla);
            // Each row is a copy taken from leer's result so the tabla key can be added, giving
            // the rows the same tabla, columna and tipo keys as the SQL Server query.
            for (auto f : leer(ctx, QStringLiteral("SELECT name AS columna, type AS tipo FROM pragma_table_info('%1')")
                                        .arg(QLatin1String(c.tabla)))) {
                f[QStringLiteral("tabla")] = QLatin1String(c.tabla);
                filas.push_back(std::move(f));
            }
        }
        // The embedded database keeps every value as SQLite does (a date as text, read
        // by no DATEFORMAT): only the columns' presence matters, each counts as its kind.
        for (auto& f : filas) {
            // A found column that matches an expected one (table exactly, column name ignoring
            // case) has its type replaced by the name of its expected kind. Columns that are not
            // expected keep SQLite's declared type.
            for (const ColumnaEsperada& c : columnasEsperadas()) {
                if (f[QStringLiteral("tabla")] == QLatin1String(c.tabla) &&
                    f[QStringLiteral("columna")].compare(QLatin1String(c.columna), Qt::CaseInsensitive) == 0) {
                    f[QStringLiteral("tipo")] = c.clase == ClaseTipo::FechaHora ? QStringLiteral("datetime")
                                                : c.clase == ClaseTipo::Texto   ? QStringLiteral("text")
                                                                                : QStringLiteral("numeric");
                }
            }
        }
        // "-" takes the place of the login's DATEFORMAT that the SQL Server path passes.
        compararColumnas(l, filas, QStringLiteral("-"));
    });
    comprobar(lineas, QStringLiteral("sp_grabarCotizacion"), [&](auto& l) {
        const FilasConsulta f =
            leer(ctx, QStringLiteral("SELECT name AS nombre FROM sqlite_master WHERE type = 'view' AND "
                                     "name = 'sp_grabarCotizacion'"));
        // The view's presence is checked by its name in sqlite_master only.
        l.push_back(f.empty() ? lineaAviso(QStringLiteral("sp_grabarCotizacion"),
                                           QStringLiteral("falta la vista que lo representa: la base no se creó con "
                                                          "--crear-base ni con db/sqlite_schema.sql"))
                              : lineaCorrecta(QStringLiteral("sp_grabarCotizacion"),
                                              QStringLiteral("la vista que lo representa está en la base")));
    });
    return lineas;
}

}  // namespace

QString textoLinea(const LineaVerificacion& linea)
{
    // Both prefixes are seven characters, "OK" and "AVISO" padded with spaces, so the asunto
    // starts in the same column on every line.
    return (linea.correcta ? QStringLiteral("OK     ") : QStringLiteral("AVISO  ")) + linea.asunto +
           QStringLiteral(": ") + linea.texto;
}

std::vector<LineaVerificacion> verificarServidor(Contexto& ctx)
{
    // Every platform other than SqlServer takes the embedded checks.
    return ctx.sesion().conexion().plataforma() == PlataformaDatos::SqlServer ? verificarSqlServer(ctx)
                                                                              : verificarEmbebida(ctx);
}
