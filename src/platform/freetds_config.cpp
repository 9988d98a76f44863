#include "platform/freetds_config.h"

#include "platform/error_ejecucion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

[[noreturn]] void fallar(const QString& texto)
{
    throw ErrorEjecucion(err::ArgumentoInvalido, texto, QStringLiteral("VerificacionFreeTds"));
}

// FreeTDS reads a value up to "#" or ";", merges repeated blanks and reads lines
// of at most 255 characters: a path it would misread is refused.
QString valorCaFile(const QString& archivoCA)
{
    if (archivoCA.isEmpty()) { return QStringLiteral("system"); }
    const QFileInfo info(archivoCA);
    const QString ruta = info.absoluteFilePath();
    if (!info.isFile() || !info.isReadable()) {
        fallar(QStringLiteral("El ajuste ArchivoCASqlServer nombra un archivo que no se puede leer: ") + ruta);
    }
    if (ruta.contains(u'#') || ruta.contains(u';') || ruta.contains(u'\n') || ruta.contains(u'\r') ||
        ruta.contains(QStringLiteral("  ")) || ruta.toLocal8Bit().size() > 200) {
        fallar(QStringLiteral("El ajuste ArchivoCASqlServer nombra una ruta que FreeTDS no puede leer (sin \"#\", "
                              "\";\" ni blancos dobles, de hasta 200 caracteres): ") +
               ruta);
    }
    return ruta;
}

}  // namespace

VerificacionFreeTds::VerificacionFreeTds(const QString& archivoCA)
    : archivo_(QDir::tempPath() + QStringLiteral("/cotizacion-freetds-XXXXXX.conf"))
{
    const QString caFile = valorCaFile(archivoCA);
    habiaAnterior_ = qEnvironmentVariableIsSet("FREETDSCONF");
    anterior_ = qgetenv("FREETDSCONF");
    QByteArray texto;
    if (!anterior_.isEmpty()) {
        QFile anterior(QFile::decodeName(anterior_));
        if (anterior.open(QIODevice::ReadOnly)) { texto = anterior.readAll() + '\n'; }
    }
    texto += "[global]\n\tca file = " + caFile.toLocal8Bit() + "\n\tcheck certificate hostname = yes\n";
    if (!archivo_.open() || archivo_.write(texto) != texto.size() || !archivo_.flush()) {
        fallar(QStringLiteral("No se pudo escribir la configuración de FreeTDS que verifica el certificado del "
                              "servidor (ajuste CifradoSqlServer): ") +
               archivo_.errorString());
    }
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
