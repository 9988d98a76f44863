#include "app/verificacion_servidor.h"

#include "data/contexto.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

LineaVerificacion ok(const QString& asunto, const QString& texto) { return {true, asunto, texto}; }
LineaVerificacion aviso(const QString& asunto, const QString& texto) { return {false, asunto, texto}; }

using Filas = std::vector<std::map<QString, QString>>;

// Every row of a query, each column's text by its name in lower case (null: empty).
Filas leer(Contexto& ctx, const QString& sql)
{
    Filas filas;
    auto rs = ctx.sesion().conexion().abrirRecordset(sql, cursor::SoloAdelante, bloqueo::SoloLectura);
    const std::vector<QString> nombres = rs->nombresCampos();
    for (; !rs->eof(); rs->moverSiguiente()) {
        std::map<QString, QString> fila;
        for (const QString& n : nombres) { fila[n.toLower()] = rs->campo(n).aTexto(); }
        filas.push_back(std::move(fila));
    }
    return filas;
}

// Runs one check; a query the server refuses is a warning that says so.
void comprobar(std::vector<LineaVerificacion>& lineas, const QString& asunto,
               const std::function<void(std::vector<LineaVerificacion>&)>& paso)
{
    try {
        paso(lineas);
    } catch (const ErrorEjecucion& e) {
        lineas.push_back(aviso(asunto, QStringLiteral("no se pudo comprobar: ") + e.descripcion()));
    }
}

QString nombreClase(ClaseTipo c)
{
    switch (c) {
        case ClaseTipo::FechaHora:
            return QStringLiteral("de fecha y hora (datetime)");
        case ClaseTipo::Texto:
            return QStringLiteral("de texto (varchar)");
        case ClaseTipo::Numero:
            return QStringLiteral("numérico (money o decimal)");
        case ClaseTipo::Otra:
            break;
    }
    return QStringLiteral("de otro tipo");
}

// What the program writes into each column, and the kind of type it needs.
struct ColumnaEsperada {
    const char* tabla;
    const char* columna;
    ClaseTipo clase;
    const char* escribe;
};

const ColumnaEsperada ColumnasEsperadas[] = {
    {"TA_COTIZACION", "FECHA_HORA", ClaseTipo::FechaHora, "la fecha de la cotización"},
    {"TA_COTIZACION", "Moneda2", ClaseTipo::Numero, "el precio del dólar"},
    {"TA_COTIZACION", "Moneda3", ClaseTipo::Numero, "el precio del euro"},
    {"TA_COTIZACION", "Moneda4", ClaseTipo::Numero, "el precio del real"},
    {"TA_COTIZACION", "Moneda5", ClaseTipo::Numero, "0"},
    {"TA_COTIZACION", "FH_VERIFICACION", ClaseTipo::FechaHora, "el sello de verificación, en ISO 8601"},
    {"Control_Acceso", "Ingreso", ClaseTipo::Texto, "el texto dd/mm/yy hh:mm de la suite"},
    {"AUX_ERR", "fecha", ClaseTipo::Texto, "el texto dd/mm/yy hh:mm de la suite"},
    {"V_MV_CPTEACCIONES", "FECHAHORA", ClaseTipo::Texto,
     "la fecha y hora del servidor como texto, en la forma general del equipo"},
};

// sp_grabarCotizacion's parameters in the order the program sends them (by
// position): the date as ISO 8601 text, then four amounts.
struct ParametroEsperado {
    const char* nombre;
    std::vector<ClaseTipo> clases;
};

const ParametroEsperado ParametrosEsperados[] = {
    {"@Fecha", {ClaseTipo::Texto, ClaseTipo::FechaHora}},
    {"@Moneda2", {ClaseTipo::Numero}},
    {"@Moneda3", {ClaseTipo::Numero}},
    {"@Moneda4", {ClaseTipo::Numero}},
    {"@Moneda5", {ClaseTipo::Numero}},
};

// The column types of the four tables, one line per table.
void comprobarColumnas(std::vector<LineaVerificacion>& lineas, const Filas& filas, const QString& formatoFecha)
{
    std::map<QString, std::map<QString, QString>> tipos;  // table -> column -> type, names in lower case
    for (const auto& f : filas) {
        tipos[f.at(QStringLiteral("tabla")).toLower()][f.at(QStringLiteral("columna")).toLower()] =
            f.at(QStringLiteral("tipo"));
    }
    QStringList tablas;
    for (const ColumnaEsperada& c : ColumnasEsperadas) {
        if (!tablas.contains(QLatin1String(c.tabla))) { tablas << QLatin1String(c.tabla); }
    }
    for (const QString& tabla : tablas) {
        const auto t = tipos.find(tabla.toLower());
        if (t == tipos.end()) {
            lineas.push_back(aviso(tabla, QStringLiteral("no existe en la base (o el usuario no la ve): créela con "
                                                         "db/sqlserver_schema.sql")));
            continue;
        }
        QStringList bien, mal;
        for (const ColumnaEsperada& c : ColumnasEsperadas) {
            if (tabla != QLatin1String(c.tabla)) { continue; }
            const auto col = t->second.find(QString::fromLatin1(c.columna).toLower());
            if (col == t->second.end()) {
                mal << QStringLiteral("falta la columna %1, donde el programa escribe %2")
                           .arg(QLatin1String(c.columna), QString::fromUtf8(c.escribe));
                continue;
            }
            const ClaseTipo clase = claseDeTipo(col->second);
            if (clase == c.clase) {
                bien << QStringLiteral("%1 %2").arg(QLatin1String(c.columna), col->second);
            } else if (c.clase == ClaseTipo::Texto && clase == ClaseTipo::FechaHora) {
                mal << QStringLiteral(
                           "%1 es %2, pero el programa escribe ahí %3, que una columna de fecha lee según el "
                           "DATEFORMAT de la sesión (%4 ahora): con mdy (un login en inglés) los días 13 a 31 fallan "
                           "(error 242) y los días 1 a 12 se leen con el día y el mes cambiados; debe ser %5")
                           .arg(QLatin1String(c.columna), col->second, QString::fromUtf8(c.escribe), formatoFecha,
                                nombreClase(c.clase));
            } else {
                mal << QStringLiteral("%1 es %2, pero el programa escribe ahí %3: debe ser %4")
                           .arg(QLatin1String(c.columna), col->second, QString::fromUtf8(c.escribe),
                                nombreClase(c.clase));
            }
        }
        lineas.push_back(mal.isEmpty() ? ok(tabla, bien.join(QStringLiteral(", ")))
                                       : aviso(tabla, mal.join(QStringLiteral("; "))));
    }
}

void comprobarProcedimiento(std::vector<LineaVerificacion>& lineas, const Filas& filas)
{
    const QString asunto = QStringLiteral("sp_grabarCotizacion");
    if (filas.empty()) {
        lineas.push_back(aviso(asunto, QStringLiteral("no existe en la base (o el usuario no la ve): créelo con "
                                                      "db/sqlserver_schema.sql")));
        return;
    }
    QStringList hallados, esperados, problemas;
    for (const ParametroEsperado& p : ParametrosEsperados) {
        QStringList tipos;
        for (ClaseTipo c : p.clases) { tipos << nombreClase(c); }
        esperados << QStringLiteral("%1 %2").arg(QLatin1String(p.nombre), tipos.join(QStringLiteral(" o ")));
    }
    for (size_t i = 0; i < filas.size(); ++i) {
        const QString nombre = filas[i].at(QStringLiteral("nombre"));
        const QString tipo = filas[i].at(QStringLiteral("tipo"));
        hallados << nombre + u' ' + tipo;
        if (i >= std::size(ParametrosEsperados)) {
            problemas << QStringLiteral("%1 sobra (el programa envía cinco)").arg(nombre);
            continue;
        }
        const ParametroEsperado& p = ParametrosEsperados[i];
        if (nombre.compare(QLatin1String(p.nombre), Qt::CaseInsensitive) != 0) {
            problemas << QStringLiteral("el %1.º es %2 donde el programa envía %3")
                             .arg(i + 1)
                             .arg(nombre, QLatin1String(p.nombre));
        } else if (std::find(p.clases.begin(), p.clases.end(), claseDeTipo(tipo)) == p.clases.end()) {
            problemas << QStringLiteral("%1 es %2").arg(nombre, tipo);
        }
    }
    for (size_t i = filas.size(); i < std::size(ParametrosEsperados); ++i) {
        problemas << QStringLiteral("falta %1").arg(QLatin1String(ParametrosEsperados[i].nombre));
    }
    if (problemas.isEmpty()) {
        lineas.push_back(ok(asunto, QStringLiteral("parámetros ") + hallados.join(QStringLiteral(", "))));
    } else {
        lineas.push_back(
            aviso(asunto, QStringLiteral("sus parámetros (%1) no son los que el programa envía por "
                                         "posición (%2): %3")
                              .arg(hallados.join(QStringLiteral(", ")), esperados.join(QStringLiteral(", ")),
                                   problemas.join(QStringLiteral("; ")))));
    }
}

QString descripcionCertificado(const cSesionDatos& s)
{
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
    return QString();
}

std::vector<LineaVerificacion> verificarSqlServer(Contexto& ctx)
{
    std::vector<LineaVerificacion> lineas;
    comprobar(lineas, QStringLiteral("versión"), [&](auto& l) {
        const Filas f =
            leer(ctx, QStringLiteral("SELECT CAST(SERVERPROPERTY('ProductVersion') AS nvarchar(128)) AS "
                                     "version, CAST(SERVERPROPERTY('Edition') AS nvarchar(128)) AS edicion"));
        const QString version = f.empty() ? QString() : f[0].at(QStringLiteral("version"));
        const QString texto = QStringLiteral("SQL Server %1 (%2)")
                                  .arg(version, f.empty() ? QString() : f[0].at(QStringLiteral("edicion")));
        // The reference schema and the statements need SQL Server 2012 (11.0) or later.
        l.push_back(version.section(u'.', 0, 0).toInt() >= 11
                        ? ok(QStringLiteral("versión"), texto)
                        : aviso(QStringLiteral("versión"),
                                texto + QStringLiteral(": el programa necesita SQL Server 2012 o posterior")));
    });
    QString formatoFecha = QStringLiteral("?");
    comprobar(lineas, QStringLiteral("idioma"), [&](auto& l) {
        const Filas f = leer(ctx, QStringLiteral("SELECT @@LANGUAGE AS idioma, (SELECT date_format FROM "
                                                 "sys.dm_exec_sessions WHERE session_id = @@SPID) AS formato_fecha"));
        if (f.empty()) { throw ErrorEjecucion(err::ErrorProveedor, QStringLiteral("sin respuesta")); }
        formatoFecha = f[0].at(QStringLiteral("formato_fecha"));
        l.push_back(ok(QStringLiteral("idioma"),
                       QStringLiteral("%1, DATEFORMAT %2 (los del login; las fechas propias del programa van en ISO "
                                      "8601 y se leen igual con cualquiera)")
                           .arg(f[0].at(QStringLiteral("idioma")), formatoFecha)));
    });
    comprobar(lineas, QStringLiteral("intercalación"), [&](auto& l) {
        const Filas f = leer(ctx, QStringLiteral("SELECT CAST(DATABASEPROPERTYEX(DB_NAME(), 'Collation') AS "
                                                 "nvarchar(128)) AS intercalacion"));
        const QString intercalacion = f.empty() ? QString() : f[0].at(QStringLiteral("intercalacion"));
        if (intercalacion.contains(QStringLiteral("_CI"), Qt::CaseInsensitive)) {
            l.push_back(
                ok(QStringLiteral("intercalación"), intercalacion + QStringLiteral(" (no distingue mayúsculas)")));
        } else {
            l.push_back(
                aviso(QStringLiteral("intercalación"),
                      intercalacion + QStringLiteral(": distingue mayúsculas, y las sentencias de la suite "
                                                     "comparan usuarios y claves sin distinguirlas; la base "
                                                     "necesita una intercalación _CI_ (Modern_Spanish_CI_AS)")));
        }
    });
    comprobar(lineas, QStringLiteral("cifrado"), [&](auto& l) {
        const cSesionDatos& s = ctx.sesion();
        QString cifrada;
        try {
            const Filas f = leer(ctx, QStringLiteral("SELECT encrypt_option AS cifrada FROM sys.dm_exec_connections "
                                                     "WHERE session_id = @@SPID"));
            if (!f.empty()) { cifrada = f[0].at(QStringLiteral("cifrada")); }
        } catch (const ErrorEjecucion&) {
            // Without VIEW SERVER STATE the server does not say; the setting does.
        }
        const bool pedida = s.CifradoSqlServer != CifradoSql::No;
        const bool sinCifrar =
            cifrada.compare(QStringLiteral("FALSE"), Qt::CaseInsensitive) == 0 || (cifrada.isEmpty() && !pedida);
        if (sinCifrar) {
            l.push_back(aviso(QStringLiteral("cifrado"), QStringLiteral("la conexión no está cifrada (") +
                                                             descripcionCertificado(s) +
                                                             QStringLiteral("): la clave del login viaja en claro")));
        } else if (s.CifradoSqlServer == CifradoSql::SinVerificar) {
            l.push_back(aviso(QStringLiteral("cifrado"), QStringLiteral("cifrada, ") + descripcionCertificado(s)));
        } else {
            l.push_back(ok(QStringLiteral("cifrado"), QStringLiteral("cifrada, ") + descripcionCertificado(s)));
        }
    });
    comprobar(lineas, QStringLiteral("columnas"), [&](auto& l) {
        comprobarColumnas(l,
                          leer(ctx, QStringLiteral("SELECT TABLE_NAME AS tabla, COLUMN_NAME AS columna, DATA_TYPE AS "
                                                   "tipo FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME IN "
                                                   "('TA_COTIZACION', 'Control_Acceso', 'AUX_ERR', "
                                                   "'V_MV_CPTEACCIONES') ORDER BY TABLE_NAME, ORDINAL_POSITION")),
                          formatoFecha);
    });
    comprobar(lineas, QStringLiteral("sp_grabarCotizacion"), [&](auto& l) {
        comprobarProcedimiento(l, leer(ctx, QStringLiteral("SELECT PARAMETER_NAME AS nombre, DATA_TYPE AS tipo FROM "
                                                           "INFORMATION_SCHEMA.PARAMETERS WHERE SPECIFIC_NAME = "
                                                           "'sp_grabarCotizacion' ORDER BY ORDINAL_POSITION")));
    });
    comprobar(lineas, QStringLiteral("permisos"), [&](auto& l) {
        const Filas f = leer(ctx, QStringLiteral("SELECT HAS_PERMS_BY_NAME('sp_grabarCotizacion', 'OBJECT', "
                                                 "'EXECUTE') AS grabar, HAS_PERMS_BY_NAME('sys.sp_getapplock', "
                                                 "'OBJECT', 'EXECUTE') AS bloqueo"));
        QStringList faltan;
        if (f.empty() || f[0].at(QStringLiteral("grabar")) != QStringLiteral("1")) {
            faltan << QStringLiteral("sp_grabarCotizacion");
        }
        if (f.empty() || f[0].at(QStringLiteral("bloqueo")) != QStringLiteral("1")) {
            faltan << QStringLiteral("sp_getapplock");
        }
        l.push_back(faltan.isEmpty()
                        ? ok(QStringLiteral("permisos"),
                             QStringLiteral("el usuario puede ejecutar sp_grabarCotizacion y sp_getapplock"))
                        : aviso(QStringLiteral("permisos"), QStringLiteral("el usuario no puede ejecutar ") +
                                                                faltan.join(QStringLiteral(" ni ")) +
                                                                QStringLiteral(": el DBA debe concederle EXECUTE")));
    });
    comprobar(lineas, QStringLiteral("reloj"), [&](auto& l) {
        auto rs = ctx.sesion().conexion().abrirRecordset(QStringLiteral("select  getDate() as fecha"),
                                                         cursor::SoloAdelante, bloqueo::SoloLectura);
        const QDateTime servidor = rs->campo(QStringLiteral("fecha")).aFechaHora().aQDateTime();
        const qint64 diferencia = ctx.reloj().ahora().secsTo(servidor);
        const QString texto = QStringLiteral("el del servidor marca %1, %2 s %3 el de este equipo")
                                  .arg(servidor.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")))
                                  .arg(std::llabs(diferencia))
                                  .arg(diferencia < 0 ? QStringLiteral("antes que") : QStringLiteral("después que"));
        // The day of a row, and the price checks' age, come from the server's clock.
        l.push_back(
            std::llabs(diferencia) <= 60
                ? ok(QStringLiteral("reloj"), texto)
                : aviso(QStringLiteral("reloj"), texto + QStringLiteral(": las filas se fechan con el reloj del "
                                                                        "servidor; revise su hora y su zona horaria")));
    });
    return lineas;
}

std::vector<LineaVerificacion> verificarEmbebida(Contexto& ctx)
{
    std::vector<LineaVerificacion> lineas;
    comprobar(lineas, QStringLiteral("versión"), [&](auto& l) {
        const Filas f = leer(ctx, QStringLiteral("SELECT sqlite_version() AS version"));
        l.push_back(ok(QStringLiteral("versión"), QStringLiteral("base embebida SQLite %1 (%2)")
                                                      .arg(f.empty() ? QString() : f[0].at(QStringLiteral("version")),
                                                           ctx.sesion().archivoBaseEmbebida())));
    });
    lineas.push_back(
        ok(QStringLiteral("intercalación"),
           QStringLiteral("las comparaciones no distinguen mayúsculas (la traducción de las sentencias)")));
    comprobar(lineas, QStringLiteral("columnas"), [&](auto& l) {
        Filas filas;
        QStringList tablas;
        for (const ColumnaEsperada& c : ColumnasEsperadas) {
            if (tablas.contains(QLatin1String(c.tabla))) { continue; }
            tablas << QLatin1String(c.tabla);
            for (auto f : leer(ctx, QStringLiteral("SELECT name AS columna, type AS tipo FROM pragma_table_info('%1')")
                                        .arg(QLatin1String(c.tabla)))) {
                f[QStringLiteral("tabla")] = QLatin1String(c.tabla);
                filas.push_back(std::move(f));
            }
        }
        // The embedded database keeps every value as SQLite does (a date as text, read
        // by no DATEFORMAT): only the columns' presence matters, each counts as its kind.
        for (auto& f : filas) {
            for (const ColumnaEsperada& c : ColumnasEsperadas) {
                if (f[QStringLiteral("tabla")] == QLatin1String(c.tabla) &&
                    f[QStringLiteral("columna")].compare(QLatin1String(c.columna), Qt::CaseInsensitive) == 0) {
                    f[QStringLiteral("tipo")] = c.clase == ClaseTipo::FechaHora ? QStringLiteral("datetime")
                                                : c.clase == ClaseTipo::Texto   ? QStringLiteral("text")
                                                                                : QStringLiteral("numeric");
                }
            }
        }
        comprobarColumnas(l, filas, QStringLiteral("-"));
    });
    comprobar(lineas, QStringLiteral("sp_grabarCotizacion"), [&](auto& l) {
        const Filas f = leer(ctx, QStringLiteral("SELECT name AS nombre FROM sqlite_master WHERE type = 'view' AND "
                                                 "name = 'sp_grabarCotizacion'"));
        l.push_back(f.empty() ? aviso(QStringLiteral("sp_grabarCotizacion"),
                                      QStringLiteral("falta la vista que lo representa: la base no se creó con "
                                                     "--crear-base ni con db/sqlite_schema.sql"))
                              : ok(QStringLiteral("sp_grabarCotizacion"),
                                   QStringLiteral("la vista que lo representa está en la base")));
    });
    return lineas;
}

}  // namespace

ClaseTipo claseDeTipo(const QString& tipo)
{
    const QString t = tipo.trimmed().toLower().section(u'(', 0, 0);
    static const QStringList fechas = {"datetime", "datetime2", "smalldatetime", "datetimeoffset", "date"};
    static const QStringList textos = {"varchar", "nvarchar", "char", "nchar", "text", "ntext"};
    static const QStringList numeros = {"money", "smallmoney", "decimal", "numeric", "float", "real"};
    if (fechas.contains(t)) { return ClaseTipo::FechaHora; }
    if (textos.contains(t)) { return ClaseTipo::Texto; }
    if (numeros.contains(t)) { return ClaseTipo::Numero; }
    return ClaseTipo::Otra;
}

QString textoLinea(const LineaVerificacion& linea)
{
    return (linea.correcta ? QStringLiteral("OK     ") : QStringLiteral("AVISO  ")) + linea.asunto +
           QStringLiteral(": ") + linea.texto;
}

std::vector<LineaVerificacion> verificarServidor(Contexto& ctx)
{
    return ctx.sesion().conexion().plataforma() == PlataformaDatos::SqlServer ? verificarSqlServer(ctx)
                                                                              : verificarEmbebida(ctx);
}
