/*
 * Declares the columns and `sp_grabarCotizacion` parameters the program writes, and checks a
 * server's query rows against them. `claseDeTipo` reduces a SQL Server type name to a `ClaseTipo`,
 * and `nombreClase` names that kind in warnings. `compararColumnas` indexes the rows by table and
 * column in lower case, then adds one OK or warning line per table of `columnasEsperadas()`.
 * `compararParametros` matches parameter rows by position against `ParametrosEsperados` and adds a
 * single line.
 */
#include "app/esquema_esperado.h"

#include <algorithm>
#include <iterator>

namespace {

// The phrase for a kind in warnings; `Otra`, and any value the switch does not list, falls through
// to "de otro tipo".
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

// sp_grabarCotizacion's parameters in the order the program sends them (by
// position): the date as ISO 8601 text, then four amounts.
struct ParametroEsperado {
    const char* nombre;
    // A parameter passes when its type's kind is any of these, so `@Fecha` may be text or a
    // date-time.
    std::vector<ClaseTipo> clases;
};

const ParametroEsperado ParametrosEsperados[] = {
    {"@Fecha", {ClaseTipo::Texto, ClaseTipo::FechaHora}},
    {"@Moneda2", {ClaseTipo::Numero}},
    {"@Moneda3", {ClaseTipo::Numero}},
    {"@Moneda4", {ClaseTipo::Numero}},
    {"@Moneda5", {ClaseTipo::Numero}},
};

}  // namespace

ClaseTipo claseDeTipo(const QString& tipo)
{
    // Trims, lower-cases and drops any length or precision after the first '(': " DECIMAL(18,4) "
    // becomes "decimal", "nvarchar(50)" becomes "nvarchar".
    const QString t = tipo.trimmed().toLower().section(u'(', 0, 0);
    static const QStringList fechas = {"datetime", "datetime2", "smalldatetime", "datetimeoffset", "date"};
    static const QStringList textos = {"varchar", "nvarchar", "char", "nchar", "text", "ntext"};
    static const QStringList numeros = {"money", "smallmoney", "decimal", "numeric", "float", "real"};
    // Only exact names match, so "time", "int" or "bit" come out as `Otra`; float and real count
    // as numbers.
    if (fechas.contains(t)) { return ClaseTipo::FechaHora; }
    if (textos.contains(t)) { return ClaseTipo::Texto; }
    if (numeros.contains(t)) { return ClaseTipo::Numero; }
    return ClaseTipo::Otra;
}

const std::vector<ColumnaEsperada>& columnasEsperadas()
{
    // Built once on first call; tables are reported in the order they first appear here, and
    // columns in this order.
    static const std::vector<ColumnaEsperada> columnas = {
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
    return columnas;
}

void compararColumnas(std::vector<LineaVerificacion>& lineas, const FilasConsulta& filas, const QString& formatoFecha)
{
    // Each row needs the keys tabla, columna and tipo, or `at` throws std::out_of_range;
    // lower-case keys make names match in any case, and a repeated table and column keeps the last
    // row's type.
    std::map<QString, std::map<QString, QString>> tipos;  // table -> column -> type, names in lower case
    for (const auto& f : filas) {
        tipos[f.at(QStringLiteral("tabla")).toLower()][f.at(QStringLiteral("columna")).toLower()] =
            f.at(QStringLiteral("tipo"));
    }
    // The distinct tables in first-appearance order: TA_COTIZACION, Control_Acceso, AUX_ERR,
    // V_MV_CPTEACCIONES, giving four lines.
    QStringList tablas;
    for (const ColumnaEsperada& c : columnasEsperadas()) {
        if (!tablas.contains(QLatin1String(c.tabla))) { tablas << QLatin1String(c.tabla); }
    }
    for (const QString& tabla : tablas) {
        const auto t = tipos.find(tabla.toLower());
        // A table with no rows gets one warning and none of its columns are checked.
        if (t == tipos.end()) {
            lineas.push_back(
                lineaAviso(tabla, QStringLiteral("no existe en la base (o el usuario no la ve): créela con "
                                                 "db/sqlserver_schema.sql")));
            continue;
        }
        QStringList bien, mal;
        for (const ColumnaEsperada& c : columnasEsperadas()) {
            if (tabla != QLatin1String(c.tabla)) { continue; }
            const auto col = t->second.find(QString::fromLatin1(c.columna).toLower());
            if (col == t->second.end()) {
                mal << QStringLiteral("falta la columna %1, donde el programa escribe %2")
                           .arg(QLatin1String(c.columna), QString::fromUtf8(c.escribe));
                continue;
            }
            // The type stays as the server wrote it (e.g. "DateTime") so messages show it
            // unchanged.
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
        // Any problem makes the whole table a warning that lists only the problems, joined by ";
        // "; otherwise the OK line lists every column with its type, e.g. "FECHA_HORA datetime,
        // Moneda2 money".
        lineas.push_back(mal.isEmpty() ? lineaCorrecta(tabla, bien.join(QStringLiteral(", ")))
                                       : lineaAviso(tabla, mal.join(QStringLiteral("; "))));
    }
}

void compararParametros(std::vector<LineaVerificacion>& lineas, const FilasConsulta& filas)
{
    const QString asunto = QStringLiteral("sp_grabarCotizacion");
    // No rows means the procedure is absent or hidden from the user, so nothing else is compared.
    if (filas.empty()) {
        lineas.push_back(lineaAviso(asunto, QStringLiteral("no existe en la base (o el usuario no la ve): créelo con "
                                                           "db/sqlserver_schema.sql")));
        return;
    }
    QStringList hallados, esperados, problemas;
    // The expected list for the warning, e.g. "@Fecha de texto (varchar) o de fecha y hora
    // (datetime)".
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
        // Names compare without regard to case; when the name differs, that position's type is not
        // checked.
        if (nombre.compare(QLatin1String(p.nombre), Qt::CaseInsensitive) != 0) {
            problemas << QStringLiteral("el %1.º es %2 donde el programa envía %3")
                             .arg(i + 1)
                             .arg(nombre, QLatin1String(p.nombre));
        } else if (std::find(p.clases.begin(), p.clases.end(), claseDeTipo(tipo)) == p.clases.end()) {
            problemas << QStringLiteral("%1 es %2").arg(nombre, tipo);
        }
    }
    // Rows short of five leave the rest reported as missing: three rows give "falta @Moneda4;
    // falta @Moneda5".
    for (size_t i = filas.size(); i < std::size(ParametrosEsperados); ++i) {
        problemas << QStringLiteral("falta %1").arg(QLatin1String(ParametrosEsperados[i].nombre));
    }
    if (problemas.isEmpty()) {
        lineas.push_back(lineaCorrecta(asunto, QStringLiteral("parámetros ") + hallados.join(QStringLiteral(", "))));
    } else {
        lineas.push_back(
            lineaAviso(asunto, QStringLiteral("sus parámetros (%1) no son los que el programa envía por "
                                              "posición (%2): %3")
                                   .arg(hallados.join(QStringLiteral(", ")), esperados.join(QStringLiteral(", ")),
                                        problemas.join(QStringLiteral("; ")))));
    }
}
