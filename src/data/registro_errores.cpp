#include "data/registro_errores.h"

#include "data/contexto.h"
#include "platform/archivo_regular.h"
#include "platform/blancos.h"
#include "platform/carpeta.h"
#include "platform/operador.h"
#include "platform/texto_visible.h"
#include "platform/windows1252.h"

#include <QFileInfo>
#include <cstdio>
#include <cstring>

#include <cerrno>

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
// Environment variables are read by their upper-case names, as Windows does for
// any spelling; the lower-case spelling is the fallback on systems that tell case apart.
QString variableEntorno(const char* mayusculas, const char* minusculas)
{
    if (qEnvironmentVariableIsSet(mayusculas)) { return qEnvironmentVariable(mayusculas); }
    return qEnvironmentVariable(minusculas);
}

bool terminaEnSeparador(const QString& carpeta) { return carpeta.endsWith(u'\\') || carpeta.endsWith(u'/'); }
}  // namespace

// When TEMP is set the folder is TMP (the suite has always looked at one and taken
// the other); otherwise, or when TMP is blank, the workstation's writable folder.
QString rutaRegistroErrores(Contexto& ctx)
{
    QString carpeta;
    try {
        if (!variableEntorno("TEMP", "temp").isEmpty()) { carpeta = variableEntorno("TMP", "tmp"); }
        carpeta = sinBlancosExtremos(carpeta);
        if (carpeta.isEmpty()) { carpeta = ctx.equipo().CarpetaSistema(); }
        carpeta = ctx.utilidades().AgregarBarra(carpeta);
        // Every path built here uses "/": a "\\" would become part of the name.
        if (!terminaEnSeparador(carpeta)) { carpeta += u'/'; }
    } catch (...) {
        // No folder could be found: the report goes without its log line.
        return QString();
    }
    return carpeta + NombreRegistroErrores;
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
    const unsigned modo = carpetaEscribiblePorTodos(carpeta) ? 0600 : 0666;  // the umask still applies to the latter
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
        if (!ctx.escribeRegistroErrores || !abrirRegistroErrores(archivo, rutaRegistroErrores(ctx))) { return; }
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
