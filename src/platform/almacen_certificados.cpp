/*
 * Chooses the certificate file and folder for TLS. A given file wins and keeps a given folder
 * beside it. A given folder alone clears the file. Otherwise the file is cleared only when the
 * built-in folder holds at least one hashed certificate name.
 */
#include "platform/almacen_certificados.h"

#include <dirent.h>

#include <cctype>
#include <cstring>

namespace {

// "9d6523ce.0": eight hexadecimal digits, a dot and a number.
bool esNombreConHash(const char* nombre)
{
    // Indexes 0 to 9 are read unchecked, so the caller must pass at least ten characters.
    for (int i = 0; i < 8; ++i) {
        if (!std::isxdigit(static_cast<unsigned char>(nombre[i]))) { return false; }
    }
    if (nombre[8] != '.' || nombre[9] == '\0') { return false; }
    for (const char* c = nombre + 9; *c; ++c) {
        if (!std::isdigit(static_cast<unsigned char>(*c))) { return false; }
    }
    return true;
}

}  // namespace

bool esCarpetaConHashes(const QByteArray& carpeta)
{
    // An empty path gives false without calling opendir.
    if (carpeta.isEmpty()) { return false; }
    DIR* d = opendir(carpeta.constData());
    if (!d) { return false; }
    bool hallado = false;
    while (const dirent* e = readdir(d)) {
        // The length check keeps "." and ".." out, and "9d6523ce.0" is exactly ten characters. The
        // scan stops at the first match.
        if (std::strlen(e->d_name) >= 10 && esNombreConHash(e->d_name)) {
            hallado = true;
            break;
        }
    }
    closedir(d);
    return hallado;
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
