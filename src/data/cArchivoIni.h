#pragma once
// The suite's reader of INI files, as Windows reads them.
#include "platform/carpeta.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

class cArchivoIni {
public:
    // The suite's shared settings file, in the application folder.
    static inline const QString ArchivoSuite = QStringLiteral("RK204MX.INI");

    explicit cArchivoIni(QString carpeta = QString());  // where RK204MX.INI lives
    QString LeerValor(const QString& archivo, const QString& seccion, const QString& clave,
                      const QString& predeterminado) const;
    // The sections of the file, each with its keys, in the file's order; none when
    // the file is missing or cannot be read.
    struct SeccionIni {
        QString nombre;
        QStringList claves;
    };
    std::vector<SeccionIni> secciones(const QString& archivo) const;

    // Why a file that exists cannot be read (a folder, a FIFO, a device, no
    // permission, larger than TamanoMaximo); empty when it can be read or when
    // nothing is at its path.
    QString problemaDeLectura(const QString& archivo) const;
    // A settings file of a few kilobytes is what the suite writes; anything this
    // large is not one, and reading it would only cost time and memory.
    static constexpr qint64 TamanoMaximo = 1024 * 1024;

private:
    // The names last listed in a folder, kept while the folder is unchanged (same
    // modification and change times), so that a missing file's lookups do not
    // list the folder again for every key.
    struct Listado {
        QString carpeta;
        MarcaCarpeta marca;
        QStringList nombres;
    };
    // The entry at `ruta` of any kind, found without regard to letter case; empty when none.
    QString buscarArchivo(const QString& ruta) const;
    QString rutaDe(const QString& archivo) const;
    // The file's text, null when it is missing or cannot be read.
    QString leerTexto(const QString& archivo) const;

    QString carpeta_;
    mutable Listado listado_;
};
