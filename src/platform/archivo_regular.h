#pragma once
// Files that the program reads or writes in a folder that others may write to
// (the application folder, the temporary folder): opened without following a
// symbolic link at the path and without blocking on a FIFO or a device, and used
// only when they are regular files.
#include <QFile>
#include <QString>

// Opens `ruta` into `archivo` (not yet open) in `modo`: ReadOnly, ReadWrite, or
// WriteOnly | Append (every write lands at the end, whoever else appends). For
// writing, a missing file is created with `permisos` (the umask applies); an
// existing file keeps its mode. False for a symbolic link, anything but a regular
// file, or a file that cannot be opened, with the cause in `causa` and the
// system's error number in `errorSistema` (0 when the path opened but is not a
// regular file, or Qt refused the handle).
bool abrirArchivoRegular(QFile& archivo, const QString& ruta, QIODevice::OpenMode modo, QString* causa = nullptr,
                         unsigned permisos = 0600, int* errorSistema = nullptr);
