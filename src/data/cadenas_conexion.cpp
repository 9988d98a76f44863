// cSesionDatos: connection strings, the embedded database's file and the
// platform a connection text reaches.
#include "data/cSesionDatos.h"

#include "data/cadenas_conexion.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

#include <utility>
#include <vector>

// One holding ';', braces, '=' or blanks at
// its ends is braced, with '}' doubled, so that a password can never add an
// attribute of its own.
QString valorOdbc(const QString& valor)
{
    static const QRegularExpression especial(QStringLiteral(R"([;{}=]|^\s|\s$)"));
    if (!especial.match(valor).hasMatch()) { return valor; }
    QString v = valor;
    return u'{' + v.replace(u'}', QStringLiteral("}}")) + u'}';
}

QString valorOleDb(const QString& valor)
{
    const bool especial = valor.contains(u';') || valor.contains(u'=') || valor.contains(u'"') ||
                          valor.contains(u'\'') ||
                          (!valor.isEmpty() && (valor.front().isSpace() || valor.back().isSpace()));
    if (!especial) { return valor; }
    return u'"' + QString(valor).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

namespace {

bool contieneSinMayusculas(const QString& texto, QStringView parte)
{
    return texto.contains(parte, Qt::CaseInsensitive);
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
                    if (j + 1 < n && cadena[j + 1] == comilla) {
                        valor += comilla;
                        ++j;
                        continue;
                    }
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

bool esProveedorSqlServer(const QString& p)
{
    return p.startsWith(QStringLiteral("sqloledb"), Qt::CaseInsensitive) ||
           p.startsWith(QStringLiteral("sqlncli"), Qt::CaseInsensitive) ||
           p.startsWith(QStringLiteral("msoledbsql"), Qt::CaseInsensitive);
}

}  // namespace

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

QString cSesionDatos::archivoBaseEmbebida() const { return archivoBaseEmbebida(BaseDatos); }

QString cSesionDatos::archivoBaseEmbebida(const QString& baseDatos) const
{
    const QString nombre = baseDatos.trimmed().isEmpty() ? BaseEmbebidaPredeterminada : baseDatos.trimmed();
    if (nombre.contains(u'/') || nombre.contains(u'\\') || nombre.contains(u':') || nombre == QStringLiteral(".") ||
        nombre == QStringLiteral("..")) {
        throw ErrorEjecucion(err::ArgumentoInvalido,
                             QStringLiteral("El nombre de la base de datos no sirve como nombre de archivo: ") + nombre,
                             OrigenSesionDatos);
    }
    const QDir carpeta(carpeta_.isEmpty() ? QStringLiteral(".") : carpeta_);
    const QString archivo = nombre + QStringLiteral(".sqlite");
    if (carpeta.exists(archivo)) { return carpeta.absoluteFilePath(archivo); }
    // Database names ignore letter case, as SQL Server's do: an existing file that
    // differs only in case is that database.
    for (const QString& existente : carpeta.entryList(QDir::Files | QDir::Hidden)) {
        if (existente.compare(archivo, Qt::CaseInsensitive) == 0) { return carpeta.absoluteFilePath(existente); }
    }
    return carpeta.absoluteFilePath(archivo);
}

QString describirCifradoSqlServer(const cSesionDatos& s)
{
    switch (s.CifradoSqlServer) {
        case CifradoSql::Obligatorio:
            return QStringLiteral("cifrado: CifradoSqlServer=obligatorio, certificado del servidor verificado con ") +
                   (s.ArchivoCASqlServer.isEmpty()
                        ? QStringLiteral("los certificados del sistema")
                        : QStringLiteral("ArchivoCASqlServer (") + s.ArchivoCASqlServer + u')') +
                   // SQL Server's own self-signed certificate names no host and changes at
                   // every restart of the service: no CA file can make it pass.
                   QStringLiteral(
                       " (el certificado que SQL Server crea para sí mismo no pasa esta verificación, tampoco en "
                       "ArchivoCASqlServer: no lleva el nombre del servidor y cambia con cada reinicio del "
                       "servicio; instale en el servidor un certificado emitido para el nombre con que se lo "
                       "escribe, o use CifradoSqlServer=sin-verificar, que cifra pero no protege de una máquina "
                       "que responda en lugar del servidor)");
        case CifradoSql::SinVerificar:
            return QStringLiteral(
                "cifrado: CifradoSqlServer=sin-verificar (cifrado obligatorio, certificado sin verificar)");
        case CifradoSql::No:
            return QStringLiteral("cifrado: CifradoSqlServer=no");
    }
    return QString();
}

namespace {
bool esDriverFreeTds(const QString& driver)
{
    return driver.trimmed().isEmpty() || contieneSinMayusculas(driver, u"freetds");
}
}  // namespace

bool cSesionDatos::usaFreeTds() const { return esDriverFreeTds(DriverSqlServer); }

bool cSesionDatos::verificaCertificadoConFreeTds(CifradoSql cifrado, const QString& driverSqlServer)
{
    return cifrado == CifradoSql::Obligatorio && esDriverFreeTds(driverSqlServer);
}

QString cSesionDatos::cadenaOdbc(const QString& cadena) const
{
    auto sqlServer = [this](QString servidor, const QString& base, const QString& usuario, const QString& clave) {
        QString driver = DriverSqlServer.trimmed().isEmpty() ? QStringLiteral("FreeTDS") : DriverSqlServer.trimmed();
        const bool freetds = usaFreeTds();
        // The port the launch line gave apart ("host:puerto") is written SQL
        // Server's way, which both drivers read.
        const QString puerto = Puerto.trimmed();
        if (!puerto.isEmpty() && !servidor.contains(u',')) { servidor += u',' + puerto; }
        QStringList partes{QStringLiteral("Driver={") + driver.replace(u'}', QStringLiteral("}}")) + u'}',
                           QStringLiteral("Server=") + valorOdbc(servidor)};
        // FreeTDS finds a named instance (host\instance) through the server's
        // browser service and takes a port written SQL Server's way (host,port)
        // from the server's value; a plain host gets the default port (a Port key
        // after the server would override the written one).
        if (freetds && !servidor.contains(u'\\') && !servidor.contains(u',')) { partes << QStringLiteral("Port=1433"); }
        partes << QStringLiteral("Database=") + valorOdbc(base) << QStringLiteral("Uid=") + valorOdbc(usuario)
               << QStringLiteral("Pwd=") + valorOdbc(clave);
        // The program's name, so that the server's session list shows its sessions.
        partes << QStringLiteral("APP=") + NombreAplicacionServidor;
        if (freetds) {
            // An empty language: the session takes the login's own default language
            // and DATEFORMAT, as the suite's other programs get them (FreeTDS would
            // otherwise ask for us_english, whose mdy reads day-first texts wrong).
            partes << QStringLiteral("Language=") << QStringLiteral("TDS_Version=7.4")
                   << QStringLiteral("ClientCharset=UTF-8");
            // FreeTDS 1.3 knows only its own key (it ignores "Encrypt"); the
            // certificate check is its configuration's "ca file" (FreeTdsConfig).
            partes << (CifradoSqlServer == CifradoSql::No ? QStringLiteral("Encryption=off")
                                                          : QStringLiteral("Encryption=require"));
        } else {
            // Microsoft's drivers (ODBC Driver 17 and 18, Native Client) check the
            // certificate against the system's store.
            switch (CifradoSqlServer) {
                case CifradoSql::Obligatorio:
                    partes << QStringLiteral("Encrypt=yes;TrustServerCertificate=no");
                    break;
                case CifradoSql::SinVerificar:
                    partes << QStringLiteral("Encrypt=yes;TrustServerCertificate=yes");
                    break;
                case CifradoSql::No:
                    partes << QStringLiteral("Encrypt=no");
                    break;
            }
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
                             OrigenSesionDatos);
    }
    if (Servidor.trimmed().isEmpty()) {
        return QStringLiteral("Driver=SQLite3;Database=") + valorOdbc(archivoBaseEmbebida());
    }
    return sqlServer(Servidor.trimmed(), BaseDatos, Usuario, Password);
}
