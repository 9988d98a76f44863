// cSesionDatos: opening the session, recordsets and statements, and values written
// as SQL literals for the platform the session is on. Connection strings are in
// cadenas_conexion.cpp.
#include "data/cSesionDatos.h"

#include "data/cadenas_conexion.h"
#include "data/esquema_sqlite.h"
#include "data/traduccion_sqlite.h"
#include "odbc/freetds_config.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace {

bool esIdentificador(const QString& nombre, bool admitePuntos)
{
    static const QRegularExpression simple(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*$)"));
    static const QRegularExpression compuesto(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)*$)"));
    return (admitePuntos ? compuesto : simple).match(nombre).hasMatch();
}

}  // namespace

cSesionDatos::cSesionDatos(QString carpetaAplicacion) : carpeta_(std::move(carpetaAplicacion)) {}

bool cSesionDatos::Conectado() const { return conexion_.abierta(); }

Conexion& cSesionDatos::conexion() { return conexion_; }

PlataformaDatos cSesionDatos::plataformaActual() const
{
    return conexion_.abierta() ? conexion_.plataforma() : plataformaPara(QString());
}

QString cSesionDatos::Proveedor() const
{
    switch (plataformaActual()) {
        case PlataformaDatos::SqlServer:
            return QStringLiteral("SQLOLEDB");
        case PlataformaDatos::Oracle:
            return QStringLiteral("OraOLEDB.Oracle.1");
        case PlataformaDatos::Sqlite:
            return QStringLiteral("SQLite");
        case PlataformaDatos::Odbc:
            return QStringLiteral("MSDASQL");
    }
    return QString();
}

void cSesionDatos::Conectar(bool /*flag*/, int /*opcion*/, const QString& cadena, bool /*b1*/, bool /*principal*/)
{
    // The flags and the option number select nothing here: the connection comes
    // from the properties, or from the text when one is given.
    if (conexion_.abierta()) { conexion_.cerrar(); }
    conexion_.errores().limpiar();
    conexion_.establecerTraductor(nullptr);
    QString texto;
    PlataformaDatos plataforma;
    // FreeTDS checks the server's certificate from a configuration file that lives
    // while it connects.
    std::optional<VerificacionFreeTds> verificacion;
    try {
        plataforma = plataformaPara(cadena);
        texto = cadenaOdbc(cadena);
        if (plataforma == PlataformaDatos::SqlServer &&
            verificaCertificadoConFreeTds(CifradoSqlServer, DriverSqlServer)) {
            verificacion.emplace(texto, ArchivoCASqlServer);
            texto = verificacion->cadena();
        }
    } catch (const ErrorEjecucion& e) {
        conexion_.errores().agregar({e.numero(), e.descripcion(), QStringLiteral("HY000")});
        return;
    }
    if (plataforma == PlataformaDatos::Sqlite && cadena.trimmed().isEmpty()) {
        conectarEmbebida(texto, false);
        return;
    }
    try {
        conexion_.abrir(texto, plataforma);
    } catch (const ErrorEjecucion&) {
        return;  // refused: the session stays closed, the driver's errors in the list
    }
    if (plataforma == PlataformaDatos::Sqlite) { conexion_.establecerTraductor(traducirParaSqlite); }
}

bool cSesionDatos::esBaseCreadaAlUsarla(const QString& nombre)
{
    const QString n = nombre.trimmed();
    return n.isEmpty() || n == BaseEmbebidaPredeterminada || n == BaseEstadisticas;
}

void cSesionDatos::crearBaseEmbebida()
{
    const QString archivo = archivoBaseEmbebida();
    if (QFileInfo::exists(archivo)) {
        throw ErrorEjecucion(err::ArgumentoInvalido, QStringLiteral("La base de datos ya existe: ") + archivo,
                             OrigenSesionDatos);
    }
    if (conexion_.abierta()) { conexion_.cerrar(); }
    conexion_.errores().limpiar();
    conexion_.establecerTraductor(nullptr);
    conectarEmbebida(QStringLiteral("Driver=SQLite3;Database=") + valorOdbc(archivo), true);
    if (!Conectado()) {
        const QString causa = conexion_.errores().cantidad() > 0 ? conexion_.errores().item(0).descripcion
                                                                 : QStringLiteral("causa desconocida");
        throw ErrorEjecucion(err::ErrorProveedor,
                             QStringLiteral("No se pudo crear la base de datos %1: %2").arg(archivo, causa),
                             OrigenSesionDatos);
    }
}

void cSesionDatos::conectarEmbebida(const QString& cadenaOdbc, bool crear)
{
    const QString archivo = archivoBaseEmbebida();
    const bool existia = QFileInfo::exists(archivo);
    const bool creadaAlUsarla = CrearBasePredeterminada && esBaseCreadaAlUsarla(BaseDatos);
    if (!existia && !crear && !creadaAlUsarla) {
        // As a server refuses a database that does not exist: a mistyped name
        // must not record into a new, empty file.
        const QString nombre = BaseDatos.trimmed().isEmpty() ? BaseEmbebidaPredeterminada : BaseDatos.trimmed();
        conexion_.errores().agregar(
            {ErrorBaseInexistente,
             QStringLiteral("No existe la base de datos \"%1\" (%2). Para crearla: CotizacionAuto --crear-base %1")
                 .arg(nombre, archivo),
             QStringLiteral("42000")});
        return;
    }
    // SQLite writes the file and, beside it, its journal: a user who cannot write
    // both would open the database and fail later with the driver's bare
    // "readonly database", naming neither the file nor what to change.
    const QString carpeta = QFileInfo(archivo).absolutePath();
    const bool archivoEscribible = !existia || QFileInfo(archivo).isWritable();
    if (!archivoEscribible || !QFileInfo(carpeta).isWritable()) {
        conexion_.errores().agregar(
            {ErrorBaseSoloLectura,
             QStringLiteral("La base de datos %1 no se puede escribir: el usuario que ejecuta el programa necesita "
                            "permiso de escritura sobre %2 (SQLite crea su diario en la carpeta).")
                 .arg(archivo, archivoEscribible ? QStringLiteral("la carpeta ") + carpeta
                                                 : QStringLiteral("el archivo y su carpeta ") + carpeta),
             QStringLiteral("HY000")});
        return;
    }
    try {
        conexion_.abrir(cadenaOdbc, PlataformaDatos::Sqlite);
    } catch (const ErrorEjecucion&) {
        return;
    }
    const bool vacia = !existia || QFileInfo(archivo).size() == 0;
    if (!vacia) {
        // The driver opens any file without reading it. One that is not a database
        // (damaged, or another file under its name) is refused here, as a server
        // refuses a database it cannot open, with the driver's message in the list.
        try {
            conexion_.ejecutar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        } catch (const ErrorEjecucion&) {
            conexion_.cerrar();
            return;
        }
        // A database made by an earlier version gets the tables added since. One
        // that cannot take them (a read-only file) works without them.
        try {
            completarEsquemaSqlite(conexion_);
        } catch (const ErrorEjecucion&) {
            conexion_.errores().limpiar();
        }
    }
    if (vacia) {
        try {
            aplicarEsquemaSqlite(conexion_);
        } catch (const ErrorEjecucion&) {
            // A half-made database is not left behind.
            conexion_.cerrar();
            if (!existia) { QFile::remove(archivo); }
            return;
        }
    }
    conexion_.establecerTraductor(traducirParaSqlite);
    conexion_.establecerBaseDatosPredeterminada(BaseDatos);
}

std::unique_ptr<Recordset> cSesionDatos::AbrirRecordset(const QString& sql, Conexion* conexion, int tipoCursor,
                                                        int tipoBloqueo, int /*opciones*/, bool /*flag*/)
{
    Conexion& c = conexion ? *conexion : conexion_;
    return c.abrirRecordset(sql, tipoCursor, tipoBloqueo);
}

void cSesionDatos::CerrarRecordset(std::unique_ptr<Recordset>& rs)
{
    if (rs && rs->abierto()) { rs->cerrar(); }
    rs.reset();
}

void cSesionDatos::Ejecutar(const QString& sql, long& filasAfectadas) { filasAfectadas = conexion_.ejecutar(sql); }

bool cSesionDatos::BuscarRegistro(const QString& tabla, const QString& valorClave, const QString& columnaClave,
                                  std::unique_ptr<Recordset>& rs, long /*opcion*/, const QString& /*texto*/,
                                  bool /*flag*/)
{
    // Names go into the statement as they are: only plain identifiers pass.
    if (!esIdentificador(tabla, true) || !esIdentificador(columnaClave, false)) {
        throw ErrorEjecucion(err::ArgumentoInvalido,
                             QStringLiteral("Nombre de tabla o de columna no válido: ") + tabla + u'.' + columnaClave,
                             OrigenSesionDatos);
    }
    const QString sql = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock) WHERE ") +
                        columnaClave + QStringLiteral(" = ") + FormatoSQL(valorClave, QStringLiteral("'"));
    rs = AbrirRecordset(sql, nullptr, cursor::SoloAdelante, bloqueo::SoloLectura);
    return !rs->bof();
}

namespace {

[[noreturn]] void lanzarTipos(const QString& texto)
{
    throw errorDe(err::TiposNoCoinciden, OrigenSesionDatos,
                  u'"' + texto + QStringLiteral("\" no es un identificador numérico."));
}

QString citado(QString texto) { return u'\'' + texto.replace(u'\'', QStringLiteral("''")) + u'\''; }

}  // namespace

QString cSesionDatos::FormatoSQL(const QVariant& valor, const QString& marca) const
{
    const PlataformaDatos plataforma = plataformaActual();
    const QMetaType tipo = valor.metaType();
    const bool esCampo = tipo == QMetaType::fromType<Campo>();

    if (marca == QStringLiteral("@")) {
        // A row identifier goes into the statement as digits only.
        QString texto;
        if (!valor.isValid() || valor.isNull()) { lanzarTipos(QString()); }
        if (esCampo) {
            const Campo c = valor.value<Campo>();
            if (c.nulo) { lanzarTipos(QStringLiteral("Null")); }
            texto = c.texto;
        } else if (tipo.id() == QMetaType::Double || tipo.id() == QMetaType::Float) {
            const double d = valor.toDouble();
            if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9e15) { lanzarTipos(valor.toString()); }
            texto = QString::number(static_cast<qint64>(d));
        } else if (tipo.id() == QMetaType::Bool) {
            lanzarTipos(valor.toString());
        } else {
            texto = valor.toString();
        }
        static const QRegularExpression digitos(QStringLiteral(R"(^\s*[-+]?\d{1,19}\s*$)"));
        bool ok = false;
        const qint64 n = texto.trimmed().toLongLong(&ok);
        if (!digitos.match(texto).hasMatch() || !ok) { lanzarTipos(texto); }
        return QString::number(n);
    }

    if (!valor.isValid() || valor.isNull()) { return QStringLiteral("Null"); }

    auto literalFecha = [plataforma](const QDateTime& fh) {
        switch (plataforma) {
            case PlataformaDatos::SqlServer:
                return u'\'' + fh.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'\'';
            case PlataformaDatos::Sqlite:
                return u'\'' + fh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
            case PlataformaDatos::Oracle:
                return QStringLiteral("TIMESTAMP '") + fh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
            case PlataformaDatos::Odbc:
                return QStringLiteral("{ts '") + fh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                       QStringLiteral("'}");
        }
        return QString();
    };

    if (esCampo) {
        const Campo c = valor.value<Campo>();
        if (c.nulo) { return QStringLiteral("Null"); }
        if (c.esFechaHora()) { return literalFecha(c.aFechaHora().aQDateTime()); }
        if (c.esNumerico()) { return c.texto; }
        return citado(c.texto);
    }
    switch (tipo.id()) {
        case QMetaType::Bool:
            return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            return valor.toString();
        case QMetaType::Double:
        case QMetaType::Float:
            return QString::number(valor.toDouble(), 'g', QLocale::FloatingPointShortest);
        case QMetaType::QDateTime:
            return literalFecha(valor.toDateTime());
        case QMetaType::QDate:
            return literalFecha(QDateTime(valor.toDate(), QTime(0, 0)));
        default:
            break;
    }
    if (tipo == QMetaType::fromType<FechaHora>()) { return literalFecha(valor.value<FechaHora>().aQDateTime()); }
    if (tipo == QMetaType::fromType<Moneda>()) { return valor.value<Moneda>().aTexto(); }
    return citado(valor.toString());
}
