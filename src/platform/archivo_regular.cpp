/*
 * Opens a path with open(2), refusing a symbolic link at the path and anything but a regular file.
 * The descriptor is then handed to QFile, which closes it when it closes. Every failure goes
 * through fallar, which fills whichever of the optional outputs are given and returns false.
 */
#include "platform/archivo_regular.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

bool abrirArchivoRegular(QFile& archivo, const QString& ruta, QIODevice::OpenMode modo, QString* causa,
                         unsigned permisos, int* errorSistema)
{
    auto fallar = [&](const QString& texto, int numero) {
        if (causa) { *causa = texto; }
        if (errorSistema) { *errorSistema = numero; }
        return false;
    };
    // ReadOnly alone creates nothing. WriteOnly maps to O_WRONLY, ReadWrite to O_RDWR, both with
    // O_CREAT.
    int acceso = O_RDONLY;
    if (modo.testFlag(QIODevice::WriteOnly)) {
        acceso = (modo.testFlag(QIODevice::ReadOnly) ? O_RDWR : O_WRONLY) | O_CREAT;
        if (modo.testFlag(QIODevice::Append)) { acceso |= O_APPEND; }
    }
    const int fd = ::open(QFile::encodeName(ruta).constData(), acceso | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY,
                          static_cast<mode_t>(permisos));
    if (fd < 0) {
        // errno is saved before strerror or QString can change it. ELOOP is the error O_NOFOLLOW
        // gives for a link.
        const int numero = errno;
        return fallar(
            numero == ELOOP ? QStringLiteral("es un enlace simbólico") : QString::fromLocal8Bit(std::strerror(numero)),
            numero);
    }
    struct stat datos {};
    if (::fstat(fd, &datos) != 0 || !S_ISREG(datos.st_mode)) {
        ::close(fd);
        return fallar(QStringLiteral("no es un archivo común"), 0);
    }
    // A regular file never blocks: the flag only kept a FIFO from holding the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // When QFile refuses the descriptor, it is closed here.
    if (!archivo.open(fd, modo, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fallar(archivo.errorString(), 0);
    }
    return true;
}
