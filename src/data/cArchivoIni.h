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

private:
    // The names last listed in a folder, kept while the folder is unchanged (same
    // modification and change times), so that a missing file's lookups do not
    // list the folder again for every key.
    struct Listado {
        QString carpeta;
        MarcaCarpeta marca;
        QStringList nombres;
    };
    QString buscarArchivo(const QString& ruta) const;
    // The file's text, null when it is missing or cannot be read.
    QString leerTexto(const QString& archivo) const;

    QString carpeta_;
    mutable Listado listado_;
};
