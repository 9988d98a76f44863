#include "platform/archivo_regular.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool AbrirArchivoRegular(QFile& archivo, const QString& ruta, QIODevice::OpenMode modo, QString* causa)
{
    auto fallar = [&](const QString& texto) {
        if (causa) { *causa = texto; }
        return false;
    };
    const bool escribir = modo.testFlag(QIODevice::WriteOnly);
    const int banderas = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (escribir ? O_RDWR | O_CREAT : O_RDONLY);
    const int fd = ::open(QFile::encodeName(ruta).constData(), banderas, 0600);
    if (fd < 0) {
        return fallar(errno == ELOOP ? QStringLiteral("es un enlace simbólico") : QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat datos {};
    if (::fstat(fd, &datos) != 0 || !S_ISREG(datos.st_mode)) {
        ::close(fd);
        return fallar(QStringLiteral("no es un archivo común"));
    }
    // A regular file never blocks: the flag only kept a FIFO from holding the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!archivo.open(fd, modo, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fallar(archivo.errorString());
    }
    return true;
}
