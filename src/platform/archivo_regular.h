#pragma once
// Files that the program reads or appends to in a folder that others may write
// to (the application folder): opened without following a symbolic link at the
// path and without blocking on a FIFO or a device, and used only when they are
// regular files.
#include <QFile>
#include <QString>

// Opens `ruta` into `archivo` (not yet open) in `modo`: ReadOnly, or ReadWrite
// (created with mode 0600 when missing; an existing file keeps its mode). False,
// with the cause in `causa`, for a symbolic link, anything but a regular file, or
// a file that cannot be opened.
bool AbrirArchivoRegular(QFile& archivo, const QString& ruta, QIODevice::OpenMode modo, QString* causa = nullptr);
