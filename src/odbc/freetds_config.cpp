/*
 * Writes a temporary FreeTDS configuration so that a connection string with Server= can still have
 * the server's certificate checked. The constructor splits the ODBC string into pairs, turns the
 * Server value into host, instance or port lines and replaces that pair with Servername= naming
 * the section. It then writes any earlier configuration followed by the new section and points
 * FREETDSCONF at the file. Every value written is first checked against what FreeTDS can parse,
 * and each rejection goes through fallar. The destructor restores FREETDSCONF before the member
 * QTemporaryFile is destroyed.
 */
#include "odbc/freetds_config.h"

#include "platform/error_ejecucion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

[[noreturn]] void fallar(const QString& texto)
{
    throw ErrorEjecucion(err::ArgumentoInvalido, texto, QStringLiteral("VerificacionFreeTds"));
}

// FreeTDS reads a value up to "#" or ";", merges repeated blanks and reads lines
// of at most 255 characters.
bool legibleParaFreeTds(const QString& valor)
{
    // The length check counts bytes in the local encoding, so a path with multibyte characters
    // reaches the 200 limit sooner.
    return !valor.contains(u'#') && !valor.contains(u';') && !valor.contains(u'\n') && !valor.contains(u'\r') &&
           !valor.contains(QStringLiteral("  ")) && valor.toLocal8Bit().size() <= 200;
}

QString valorCaFile(const QString& archivoCA)
{
    if (archivoCA.isEmpty()) { return QStringLiteral("system"); }
    const QFileInfo info(archivoCA);
    // The path is made absolute, so the written configuration does not depend on the working
    // directory.
    const QString ruta = info.absoluteFilePath();
    if (!info.isFile() || !info.isReadable()) {
        fallar(QStringLiteral("El ajuste ArchivoCASqlServer nombra un archivo que no se puede leer: ") + ruta);
    }
    if (!legibleParaFreeTds(ruta)) {
        fallar(QStringLiteral("El ajuste ArchivoCASqlServer nombra una ruta que FreeTDS no puede leer (sin \"#\", "
                              "\";\" ni blancos dobles, de hasta 200 caracteres): ") +
               ruta);
    }
    return ruta;
}

// The key=value pairs of an ODBC connection string: the key, the value unbraced
// ("}}" is "}") and the pair as written.
struct Par {
    QString clave, valor, escrito;
};

QList<Par> pares(const QString& cadena)
{
    QList<Par> lista;
    qsizetype i = 0;
    while (i < cadena.size()) {
        const qsizetype igual = cadena.indexOf(u'=', i);
        if (igual < 0) { break; }
        const QString clave = cadena.mid(i, igual - i).trimmed();
        QString valor;
        qsizetype j = igual + 1;
        // Inside braces "}}" stands for one "}", and a lone "}" ends the value; a semicolon inside
        // braces does not end the pair. For example, "Driver={Free}}TDS};UID=a" gives Driver with
        // the value "Free}TDS", and then UID with "a".
        const bool entreLlaves = j < cadena.size() && cadena[j] == u'{';
        if (entreLlaves) {
            for (++j; j < cadena.size(); ++j) {
                if (cadena[j] != u'}') {
                    valor += cadena[j];
                } else if (j + 1 < cadena.size() && cadena[j + 1] == u'}') {
                    valor += u'}';
                    ++j;
                } else {
                    ++j;
                    break;
                }
            }
        }
        qsizetype fin = cadena.indexOf(u';', j);
        if (fin < 0) { fin = cadena.size(); }
        if (!entreLlaves) { valor = cadena.mid(j, fin - j); }
        // A pair with an empty key is dropped, so it also disappears from the rewritten string.
        if (!clave.isEmpty()) { lista.append({clave, valor, cadena.mid(i, fin - i)}); }
        i = fin + 1;
    }
    return lista;
}

// The section's lines for a server written host, host\instance or host,port.
QByteArray lineasServidor(const QString& servidor)
{
    QString host = servidor.trimmed();
    QByteArray lineas;
    // A backslash is looked for first, so in "h\i,1433" the ",1433" stays in the instance name.
    // "db01,1433" gives a port line "1433" and a host line "db01".
    if (const qsizetype barra = host.indexOf(u'\\'); barra >= 0) {
        lineas += "\tinstance = " + host.mid(barra + 1).toLocal8Bit() + '\n';
        host = host.left(barra);
    } else if (const qsizetype coma = host.indexOf(u','); coma >= 0) {
        lineas += "\tport = " + host.mid(coma + 1).trimmed().toLocal8Bit() + '\n';
        host = host.left(coma);
    }
    // The whole original name is checked, instance or port included, not only the host.
    if (host.isEmpty() || !legibleParaFreeTds(servidor) || servidor.contains(u'=') || servidor.contains(u'[')) {
        fallar(QStringLiteral("El nombre del servidor no se puede usar con FreeTDS para verificar su certificado: ") +
               servidor);
    }
    return "\thost = " + host.toLocal8Bit() + '\n' + lineas;
}

}  // namespace

VerificacionFreeTds::VerificacionFreeTds(const QString& cadenaOdbc, const QString& archivoCA)
    : archivo_(QDir::tempPath() + QStringLiteral("/cotizacion-freetds-XXXXXX.conf"))
{
    const QString caFile = valorCaFile(archivoCA);
    QStringList partes;
    QByteArray seccion;
    for (const Par& par : pares(cadenaOdbc)) {
        if (par.clave.compare(QStringLiteral("Server"), Qt::CaseInsensitive) == 0) {
            // Without any Server pair the section gets no host line; with several, the last one's
            // lines are used.
            seccion = lineasServidor(par.valor);
            partes << QStringLiteral("Servername=") + QLatin1String(Seccion);
        } else {
            partes << par.escrito;
        }
    }
    cadena_ = partes.join(u';');

    // The variable's presence is kept apart from its value, so that a variable that was set but
    // empty is restored as set rather than unset.
    habiaAnterior_ = qEnvironmentVariableIsSet("FREETDSCONF");
    anterior_ = qgetenv("FREETDSCONF");
    QByteArray texto;
    if (!anterior_.isEmpty()) {
        QFile anterior(QFile::decodeName(anterior_));
        // An earlier configuration that cannot be opened is skipped without error.
        if (anterior.open(QIODevice::ReadOnly)) { texto = anterior.readAll() + '\n'; }
    }
    texto += QByteArray("[") + Seccion + "]\n" + seccion + "\tca file = " + caFile.toLocal8Bit() +
             "\n\tcheck certificate hostname = yes\n";
    if (!archivo_.open() || archivo_.write(texto) != texto.size() || !archivo_.flush()) {
        fallar(QStringLiteral("No se pudo escribir la configuración de FreeTDS que verifica el certificado del "
                              "servidor (ajuste CifradoSqlServer): ") +
               archivo_.errorString());
    }
    // FREETDSCONF is set only after the whole file is written and flushed, so it never names a
    // partial file.
    qputenv("FREETDSCONF", QFile::encodeName(archivo_.fileName()));
}

VerificacionFreeTds::~VerificacionFreeTds()
{
    if (habiaAnterior_) {
        qputenv("FREETDSCONF", anterior_);
    } else {
        qunsetenv("FREETDSCONF");
    }
}
