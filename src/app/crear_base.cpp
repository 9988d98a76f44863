/*
 * Handles "--crear-base NOMBRE": it requires exactly one non-blank argument and strips a ".sqlite"
 * ending. It then creates the embedded database through a session rooted at the application
 * folder, reporting success on standard output and failure on standard error.
 */
#include "app/crear_base.h"

#include "data/cSesionDatos.h"
#include "platform/texto_visible.h"

#include <cstdio>

int crearBaseDesdeLineaComando(const QStringList& argumentos, const QString& carpetaAplicacion)
{
    constexpr int FalloCreacion = 5;
    if (argumentos.size() != 1 || argumentos[0].trimmed().isEmpty()) {
        escribirEnSalidaError(QStringLiteral("Uso: CotizacionAuto --crear-base NOMBRE"));
        return FalloCreacion;
    }
    cSesionDatos sesion(carpetaAplicacion);
    // The database's name, also when given as its file's name ("EMPRESA.sqlite").
    QString nombre = argumentos[0].trimmed();
    // The length test keeps a bare ".sqlite" as the name: "EMPRESA.sqlite" becomes "EMPRESA", but
    // ".sqlite" stays unchanged.
    if (nombre.endsWith(QStringLiteral(".sqlite"), Qt::CaseInsensitive) && nombre.size() > 7) { nombre.chop(7); }
    sesion.BaseDatos = nombre;
    try {
        sesion.crearBaseEmbebida();
    } catch (const ErrorEjecucion& e) {
        // A creation error gives its description and status 5, the same status as a usage error.
        escribirEnSalidaError(e.descripcion());
        return FalloCreacion;
    }
    std::printf(
        "%s\n",
        enUnaLinea(QStringLiteral("Base de datos creada: ") + sesion.archivoBaseEmbebida()).toUtf8().constData());
    return 0;
}
