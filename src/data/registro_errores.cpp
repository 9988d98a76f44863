#include "data/registro_errores.h"

#include "data/contexto.h"
#include "data/reportar_error.h"
#include "platform/archivo_regular.h"
#include "platform/blancos.h"
#include "platform/operador.h"
#include "platform/texto_visible.h"
#include "platform/windows1252.h"

#include <QFileInfo>
#include <cstdio>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#endif

QString palabraRespuesta(int codigo)
{
    switch (codigo) {
        case respuesta::Cancelar:
            return QStringLiteral("Cancelar");
        case respuesta::Abortar:
            return QStringLiteral("Abortar");
        case respuesta::Reintentar:
            return QStringLiteral("Reintentar");
        case respuesta::Ignorar:
            return QStringLiteral("Ignorar");
        case respuesta::Si:
            return QStringLiteral("Sí");
        case respuesta::No:
            return QStringLiteral("No");
        default:
            return QString();
    }
}

QString lineaRegistroErrores(const QDateTime& momento, const QString& parteRutina, const QString& mensaje,
                             int respuesta)
{
    return momento.toString(QStringLiteral("MM-dd-yyyy HH:mm:ss")) + QStringLiteral(" Rutina: ") +
           sinBlancosExtremos(parteRutina) + QStringLiteral(" Mensaje ") + sinBlancosExtremos(enUnaLinea(mensaje)) +
           QStringLiteral(" Respondió : ") + palabraRespuesta(respuesta);
}

namespace {
void avisarRegistroRechazado(const QString& ruta, const QString& motivo)
{
    escribirEnSalidaError(QStringLiteral("No se escribe en el registro de errores %1: %2.").arg(ruta, motivo));
}
}  // namespace

bool abrirRegistroErrores(QFile& archivo, const QString& ruta)
{
    if (ruta.isEmpty()) { return false; }
#ifdef Q_OS_UNIX
    // The log usually sits in a folder that every user may write to. What another
    // user planted at its path is never used: a link is not followed (it could
    // name a file of the user running this), and a FIFO or device is not written
    // (opening it would block the run or feed another program). Only a regular
    // file is appended to.
    const QString carpeta = QFileInfo(ruta).absolutePath();
    struct stat infoCarpeta {};
    const bool carpetaCompartida =
        ::stat(QFile::encodeName(carpeta).constData(), &infoCarpeta) == 0 && (infoCarpeta.st_mode & S_IWOTH) != 0;
    const mode_t modo = carpetaCompartida ? 0600 : 0666;  // the umask still applies to the latter
    int causa = 0;
    QString descripcion;
    if (abrirArchivoRegular(archivo, ruta, QIODevice::WriteOnly | QIODevice::Append, &descripcion, modo, &causa)) {
        return true;
    }
    // Whatever the reason, the line that cannot be written is not lost without a word.
    if (causa == ENXIO || causa == EISDIR) {
        avisarRegistroRechazado(ruta, QStringLiteral("no es un archivo común"));
    } else if (causa == ENOENT) {
        avisarRegistroRechazado(ruta, QStringLiteral("la carpeta %1 no existe").arg(carpeta));
    } else if (causa == ENOTDIR) {
        avisarRegistroRechazado(ruta, QStringLiteral("%1 no es una carpeta").arg(carpeta));
    } else if (causa == EACCES || causa == EPERM || causa == EROFS) {
        avisarRegistroRechazado(ruta, QStringLiteral("no hay permiso para escribirlo"));
    } else {
        avisarRegistroRechazado(ruta, descripcion);
    }
    return false;
#else
    archivo.setFileName(ruta);
    if (archivo.open(QIODevice::WriteOnly | QIODevice::Append)) { return true; }
    avisarRegistroRechazado(ruta, archivo.errorString());
    return false;
#endif
}

bool escribirLineaRegistro(QFile& archivo, const QString& linea)
{
    const QByteArray bytes = aWindows1252(linea) + "\r\n";
    return archivo.isOpen() && archivo.write(bytes) == bytes.size() && archivo.flush();
}

void anotarEnRegistro(Contexto& ctx, const QString& rutina, const QString& mensaje, int respuesta)
{
    try {
        QFile archivo;
        if (!abrirRegistroErrores(archivo, rutaRegistroErrores(ctx))) { return; }
        const QString parteRutina = rutina.isEmpty() ? QString() : QStringLiteral(" - ") + rutina;
        escribirLineaRegistro(archivo, lineaRegistroErrores(ctx.reloj().ahora(), parteRutina, mensaje, respuesta));
    } catch (...) {
        // The log is a last resort: nothing may fail because of it.
    }
}

void informarFallo(Contexto& ctx, const QString& rutina, const QString& mensaje)
{
    escribirEnSalidaError(mensaje);
    anotarEnRegistro(ctx, rutina, mensaje);
}
