/*
 * Reads a folder's permission bits and timestamps through stat on Unix, and falls back to Qt's
 * last-modified time elsewhere.
 */
#include "platform/carpeta.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

bool carpetaEscribiblePorTodos(const QString& carpeta)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    return ::stat(QFile::encodeName(carpeta).constData(), &info) == 0 && (info.st_mode & S_IWOTH) != 0;
#else
    Q_UNUSED(carpeta);
    return false;
#endif
}

std::optional<MarcaCarpeta> marcaDeCarpeta(const QString& carpeta)
{
#ifdef Q_OS_UNIX
    struct stat info {};
    if (::stat(QFile::encodeName(carpeta).constData(), &info) != 0) { return std::nullopt; }
    // Each time becomes nanoseconds since the epoch: 2 s and 500 ns give 2000000500.
    return MarcaCarpeta{qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                        qint64(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec};
#else
    // Entries added or removed change a folder's write time on Windows too.
    const QFileInfo info(carpeta);
    if (!info.isDir()) { return std::nullopt; }
    const qint64 ms = info.lastModified().toMSecsSinceEpoch();
    // Milliseconds are scaled to nanoseconds, the same value for both marks, since Qt gives no
    // change time here.
    return MarcaCarpeta{ms * 1000000, ms * 1000000};
#endif
}
