#include "http/almacen_certificados.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

bool esCarpetaConHashes(const QByteArray& carpeta)
{
    if (carpeta.isEmpty()) { return false; }
    // "9d6523ce.0": eight hexadecimal digits, a dot and a number, as c_rehash names them.
    static const QRegularExpression conHash(QStringLiteral(R"(^[0-9A-Fa-f]{8}\.[0-9]+$)"));
    // Unsorted, and stopped at the first match: the system's folder holds hundreds of entries.
    QDirIterator entradas(QFile::decodeName(carpeta), QDir::AllEntries | QDir::Hidden | QDir::System);
    while (entradas.hasNext()) {
        if (conHash.match(entradas.nextFileInfo().fileName()).hasMatch()) { return true; }
    }
    return false;
}

AlmacenCertificados almacenDelSistema(const QByteArray& sslCertFile, const QByteArray& sslCertDir,
                                      const QByteArray& carpetaIncorporada)
{
    AlmacenCertificados a;
    if (!sslCertFile.isEmpty()) {
        a.archivo = sslCertFile;
        if (!sslCertDir.isEmpty()) { a.carpeta = sslCertDir; }
        return a;
    }
    if (!sslCertDir.isEmpty()) {
        a.archivo = QByteArray();
        a.carpeta = sslCertDir;
        return a;
    }
    // Without a hashed folder the bundle is all there is: libcurl's defaults stay.
    if (esCarpetaConHashes(carpetaIncorporada)) { a.archivo = QByteArray(); }
    return a;
}
