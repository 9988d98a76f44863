#include "app/crear_base.h"

#include "data/cSesionDatos.h"

#include <cstdio>

int CrearBaseDesdeLineaComando(const QStringList& argumentos, const QString& carpetaAplicacion)
{
    constexpr int FalloCreacion = 5;
    if (argumentos.size() != 1 || argumentos[0].trimmed().isEmpty()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(QStringLiteral("Uso: CotizacionAuto --crear-base NOMBRE")));
        return FalloCreacion;
    }
    cSesionDatos sesion(carpetaAplicacion);
    sesion.BaseDatos = argumentos[0].trimmed();
    try {
        sesion.CrearBaseEmbebida();
    } catch (const ErrorEjecucion& e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.descripcion()));
        return FalloCreacion;
    }
    std::printf("%s\n", qUtf8Printable(QStringLiteral("Base de datos creada: ") + sesion.archivoBaseEmbebida()));
    return 0;
}
