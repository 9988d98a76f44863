#include "data/cSesionDatos.h"

#include "data/esquema_sqlite.h"
#include "data/traduccion_sqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <utility>
#include <vector>

namespace {

const QString OrigenSesion = QStringLiteral("cSesionDatos");

bool contieneSinMayusculas(const QString& texto, QStringView parte) { return texto.contains(parte, Qt::CaseInsensitive); }

// A value of an ODBC connection string. One holding ';', braces, '=' or blanks at
// its ends is braced, with '}' doubled, so that a password can never add an
// attribute of its own.
QString valorOdbc(const QString& valor)
{
    static const QRegularExpression especial(QStringLiteral(R"([;{}=]|^\s|\s$)"));
    if (!especial.match(valor).hasMatch()) { return valor; }
    QString v = valor;
    return u'{' + v.replace(u'}', QStringLiteral("}}")) + u'}';
}

// The key=value pairs of an OLE DB connection text; keys in lower case. A value
// may be quoted with " or ' (a doubled quote stands for itself).
std::vector<std::pair<QString, QString>> leerPares(const QString& cadena)
{
    std::vector<std::pair<QString, QString>> pares;
    qsizetype i = 0;
    const qsizetype n = cadena.size();
    while (i < n) {
        const qsizetype igual = cadena.indexOf(u'=', i);
        if (igual < 0) { break; }
        const QString clave = cadena.mid(i, igual - i).trimmed().toLower();
        qsizetype j = igual + 1;
        while (j < n && cadena[j] == u' ') { ++j; }
        QString valor;
        if (j < n && (cadena[j] == u'"' || cadena[j] == u'\'')) {
            const QChar comilla = cadena[j];
            for (++j; j < n; ++j) {
                if (cadena[j] == comilla) {
                    if (j + 1 < n && cadena[j + 1] == comilla) { valor += comilla; ++j; continue; }
                    ++j;
                    break;
                }
                valor += cadena[j];
            }
            const qsizetype fin = cadena.indexOf(u';', j);
            i = fin < 0 ? n : fin + 1;
        } else {
            const qsizetype fin = cadena.indexOf(u';', j);
            valor = cadena.mid(j, (fin < 0 ? n : fin) - j).trimmed();
            i = fin < 0 ? n : fin + 1;
        }
        if (!clave.isEmpty()) { pares.emplace_back(clave, valor); }
    }
    return pares;
}

QString valorDe(const std::vector<std::pair<QString, QString>>& pares, std::initializer_list<const char*> claves)
{
    for (const char* c : claves) {
        for (const auto& [clave, valor] : pares) {
            if (clave == QLatin1String(c)) { return valor; }
        }
    }
    return QString();
}

bool esIdentificador(const QString& nombre, bool admitePuntos)
{
    static const QRegularExpression simple(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*$)"));
    static const QRegularExpression compuesto(QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_]*(\.[A-Za-z_][A-Za-z0-9_]*)*$)"));
    return (admitePuntos ? compuesto : simple).match(nombre).hasMatch();
}

bool esProveedorSqlServer(const QString& p)
{
    return p.startsWith(QStringLiteral("sqloledb"), Qt::CaseInsensitive) ||
           p.startsWith(QStringLiteral("sqlncli"), Qt::CaseInsensitive) ||
           p.startsWith(QStringLiteral("msoledbsql"), Qt::CaseInsensitive);
}

[[noreturn]] void lanzarTipos(const QString& texto)
{
    throw ErrorEjecucion(err::TiposNoCoinciden,
                         QStringLiteral("No coinciden los tipos: \"") + texto + QStringLiteral("\" no es un identificador numérico."),
                         OrigenSesion);
}

QString citado(QString texto) { return u'\'' + texto.replace(u'\'', QStringLiteral("''")) + u'\''; }

}  // namespace

cSesionDatos::cSesionDatos(QString carpetaAplicacion) : carpeta_(std::move(carpetaAplicacion)) {}

bool cSesionDatos::Conectado() const { return conexion_.abierta(); }

Conexion& cSesionDatos::conexion() { return conexion_; }

PlataformaDatos cSesionDatos::plataformaPara(const QString& cadena) const
{
    if (cadena.trimmed().isEmpty()) {
        return Servidor.trimmed().isEmpty() ? PlataformaDatos::Sqlite : PlataformaDatos::SqlServer;
    }
    const auto pares = leerPares(cadena);
    const QString proveedor = valorDe(pares, {"provider"});
    if (proveedor.startsWith(QStringLiteral("oraoledb"), Qt::CaseInsensitive)) { return PlataformaDatos::Oracle; }
    if (esProveedorSqlServer(proveedor)) {
        return valorDe(pares, {"data source", "server"}).trimmed().isEmpty() ? PlataformaDatos::Sqlite
                                                                               : PlataformaDatos::SqlServer;
    }
    if (contieneSinMayusculas(valorDe(pares, {"driver"}), u"sqlite")) { return PlataformaDatos::Sqlite; }
    return PlataformaDatos::Odbc;
}

PlataformaDatos cSesionDatos::plataformaActual() const
{
    return conexion_.abierta() ? conexion_.plataforma() : plataformaPara(QString());
}

QString cSesionDatos::Proveedor() const
{
    switch (plataformaActual()) {
    case PlataformaDatos::SqlServer: return QStringLiteral("SQLOLEDB");
    case PlataformaDatos::Oracle: return QStringLiteral("OraOLEDB.Oracle.1");
    case PlataformaDatos::Sqlite: return QStringLiteral("SQLite");
    case PlataformaDatos::Odbc: return QStringLiteral("MSDASQL");
    }
    return QString();
}

QString cSesionDatos::archivoBaseEmbebida() const { return archivoBaseEmbebida(BaseDatos); }

QString cSesionDatos::archivoBaseEmbebida(const QString& baseDatos) const
{
    const QString nombre = baseDatos.trimmed().isEmpty() ? QStringLiteral("cotizaciones") : baseDatos.trimmed();
    if (nombre.contains(u'/') || nombre.contains(u'\\') || nombre.contains(u':') || nombre == QStringLiteral(".") ||
        nombre == QStringLiteral("..")) {
        throw ErrorEjecucion(err::ArgumentoInvalido,
                             QStringLiteral("El nombre de la base de datos no sirve como nombre de archivo: ") + nombre,
                             OrigenSesion);
    }
    return QDir(carpeta_.isEmpty() ? QStringLiteral(".") : carpeta_).absoluteFilePath(nombre + QStringLiteral(".sqlite"));
}

QString cSesionDatos::cadenaOdbc(const QString& cadena) const
{
    auto sqlServer = [this](const QString& servidor, const QString& base, const QString& usuario, const QString& clave) {
        QString driver = DriverSqlServer.trimmed().isEmpty() ? QStringLiteral("FreeTDS") : DriverSqlServer.trimmed();
        const bool freetds = contieneSinMayusculas(driver, u"freetds");
        QStringList partes{QStringLiteral("Driver={") + driver.replace(u'}', QStringLiteral("}}")) + u'}',
                           QStringLiteral("Server=") + valorOdbc(servidor)};
        // FreeTDS finds a named instance (host\instance) through the server's
        // browser service; a plain host gets the default port.
        if (freetds && !servidor.contains(u'\\')) { partes << QStringLiteral("Port=1433"); }
        partes << QStringLiteral("Database=") + valorOdbc(base) << QStringLiteral("Uid=") + valorOdbc(usuario)
               << QStringLiteral("Pwd=") + valorOdbc(clave);
        if (freetds) {
            partes << QStringLiteral("TDS_Version=7.4") << QStringLiteral("ClientCharset=UTF-8");
        } else if (contieneSinMayusculas(driver, u"ODBC Driver")) {
            // The Microsoft driver encrypts by default; company servers seldom
            // have a certificate that a workstation trusts.
            partes << QStringLiteral("TrustServerCertificate=yes");
        }
        return partes.join(u';');
    };

    if (!cadena.trimmed().isEmpty()) {
        const auto pares = leerPares(cadena);
        const QString proveedor = valorDe(pares, {"provider"});
        if (proveedor.isEmpty()) { return cadena; }  // already an ODBC string
        if (proveedor.startsWith(QStringLiteral("oraoledb"), Qt::CaseInsensitive)) {
            QString driver = DriverOracle.trimmed();
            return QStringLiteral("Driver={") + driver.replace(u'}', QStringLiteral("}}")) + QStringLiteral("};Dbq=") +
                   valorOdbc(valorDe(pares, {"data source"})) + QStringLiteral(";Uid=") +
                   valorOdbc(valorDe(pares, {"user id", "uid"})) + QStringLiteral(";Pwd=") +
                   valorOdbc(valorDe(pares, {"password", "pwd"})) + u';';
        }
        if (esProveedorSqlServer(proveedor)) {
            // No server: the embedded database named by the text.
            if (valorDe(pares, {"data source", "server"}).trimmed().isEmpty()) {
                return QStringLiteral("Driver=SQLite3;Database=") +
                       valorOdbc(archivoBaseEmbebida(valorDe(pares, {"initial catalog", "database"})));
            }
            return sqlServer(valorDe(pares, {"data source", "server"}), valorDe(pares, {"initial catalog", "database"}),
                             valorDe(pares, {"user id", "uid"}), valorDe(pares, {"password", "pwd"}));
        }
        if (proveedor.startsWith(QStringLiteral("msdasql"), Qt::CaseInsensitive)) {
            QStringList partes;
            for (const auto& [clave, valor] : pares) {
                if (clave != QStringLiteral("provider")) { partes << clave + u'=' + valorOdbc(valor); }
            }
            return partes.join(u';');
        }
        throw ErrorEjecucion(err::ArgumentoInvalido, QStringLiteral("Proveedor de datos no admitido: ") + proveedor,
                             OrigenSesion);
    }
    if (Servidor.trimmed().isEmpty()) {
        return QStringLiteral("Driver=SQLite3;Database=") + valorOdbc(archivoBaseEmbebida());
    }
    return sqlServer(Servidor.trimmed(), BaseDatos, Usuario, Password);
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
    try {
        plataforma = plataformaPara(cadena);
        texto = cadenaOdbc(cadena);
    } catch (const ErrorEjecucion& e) {
        conexion_.errores().agregar({e.numero(), e.descripcion(), QStringLiteral("HY000")});
        return;
    }
    if (plataforma == PlataformaDatos::Sqlite && cadena.trimmed().isEmpty()) {
        conectarEmbebida(texto);
        return;
    }
    try {
        conexion_.abrir(texto, plataforma);
    } catch (const ErrorEjecucion&) {
        return;  // refused: the session stays closed, the driver's errors in the list
    }
    if (plataforma == PlataformaDatos::Sqlite) { conexion_.establecerTraductor(traducirParaSqlite); }
}

void cSesionDatos::conectarEmbebida(const QString& cadenaOdbc)
{
    const QString archivo = archivoBaseEmbebida();
    const bool existia = QFileInfo::exists(archivo);
    try {
        conexion_.abrir(cadenaOdbc, PlataformaDatos::Sqlite);
    } catch (const ErrorEjecucion&) {
        return;
    }
    if (!existia || QFileInfo(archivo).size() == 0) {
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

void cSesionDatos::Ejecutar(const QString& sql, long& filasAfectadas)
{
    filasAfectadas = conexion_.ejecutar(sql);
}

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
        case PlataformaDatos::SqlServer: return u'\'' + fh.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'\'';
        case PlataformaDatos::Sqlite: return u'\'' + fh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
        case PlataformaDatos::Oracle:
            return QStringLiteral("TIMESTAMP '") + fh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\'';
        case PlataformaDatos::Odbc:
            return QStringLiteral("{ts '") + fh.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("'}");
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
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
        return valor.toString();
    case QMetaType::Double: case QMetaType::Float:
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

bool cSesionDatos::BuscarRegistro(const QString& tabla, const QString& valorClave, const QString& columnaClave,
                                  std::unique_ptr<Recordset>& rs, long /*opcion*/, const QString& /*texto*/,
                                  bool /*flag*/)
{
    // Names go into the statement as they are: only plain identifiers pass.
    if (!esIdentificador(tabla, true) || !esIdentificador(columnaClave, false)) {
        throw ErrorEjecucion(err::ArgumentoInvalido,
                             QStringLiteral("Nombre de tabla o de columna no válido: ") + tabla + u'.' + columnaClave,
                             OrigenSesion);
    }
    const QString sql = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock) WHERE ") + columnaClave +
                        QStringLiteral(" = ") + FormatoSQL(valorClave, QStringLiteral("'"));
    rs = AbrirRecordset(sql, nullptr, cursor::SoloAdelante, bloqueo::SoloLectura);
    return !rs->bof();
}
