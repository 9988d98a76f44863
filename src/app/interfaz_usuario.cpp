#include "app/interfaz_usuario.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace {

// The executable's folder, read before any Qt application exists.
QString carpetaEjecutable()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

}  // namespace

InterfazUsuario* CargarInterfazUsuario(QString& motivo, const QString& carpeta)
{
    const QString ruta = QDir(carpeta.isEmpty() ? carpetaEjecutable() : carpeta).filePath(ArchivoInterfazUsuario);
    // Every symbol is resolved now, so that a library that does not match the
    // executable fails here and not in the middle of a window.
    void* biblioteca = dlopen(QFile::encodeName(ruta).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca) {
        motivo = QStringLiteral("No se pudo cargar la interfaz de usuario (") + ruta + QStringLiteral("): ") +
                 QString::fromLocal8Bit(dlerror());
        return nullptr;
    }
    using Fabrica = InterfazUsuario* (*)();
    auto fabrica = reinterpret_cast<Fabrica>(dlsym(biblioteca, FabricaInterfazUsuario));
    if (!fabrica) {
        motivo = QStringLiteral("La biblioteca ") + ruta + QStringLiteral(" no es la interfaz de usuario del programa.");
        dlclose(biblioteca);
        return nullptr;
    }
    return fabrica();
}
