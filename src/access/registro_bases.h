#pragma once
// The workstation's registry of database connections, BASES.TXT in the application
// folder: one record per line, five comma-separated fields (key, database, user,
// enciphered password, server), Windows-1252 text with CR LF line ends.
#include <QByteArray>
#include <QString>
#include <array>

class Contexto;

// No connection needs more; a longer record is refused as unreadable.
inline constexpr qsizetype LargoMaximoRegistro = 4096;

// True when the file exists and can be opened for reading (double quotes in the
// path are ignored). Only a regular file counts: a symbolic link, a FIFO or a
// device at the path counts as no file, and is never opened in a way that blocks.
bool ExisteArchivo(const QString& ruta);

// The whole of BASES.TXT, opened as ExisteArchivo opens it. Raises 75 when it
// cannot be opened, 57 when it cannot be read.
QByteArray leerRegistroBases(const QString& ruta);

// Full path of BASES.TXT: the application folder through AgregarBarra.
QString rutaRegistroBases(Contexto& ctx);

// Appends one record; the password is stored enciphered. A new file is created
// with mode 0600; a symbolic link or anything but a regular file is refused. A field holding a comma
// or a line break is written between double quotes, so that it stays one field;
// a line end is written first when the file's last line lacks one. Raises on
// failure (nothing is written then), and for a field that no reader could read
// back as one field (a double quote together with a comma or a line break).
void GrabarConexion(Contexto& ctx, const QString& clave, const QString& baseDatos, const QString& usuario,
                    const QString& password, const QString& servidor);

// One record of the file.
using CamposRegistro = std::array<QString, 5>;
namespace campo {
constexpr int Nombre = 0, Dbname = 1, Usuario = 2, Password = 3, Servidor = 4;
}

// Reads records by the file's comma-separated rules: leading blanks of a field are
// skipped; a field ends at a "," or a line end; a field that starts with a double
// quote runs to the closing quote (line ends included) and the quotes are not
// part of it. A line end also separates fields, so a short line takes its
// missing fields from the next one.
class LectorRegistro {
public:
    explicit LectorRegistro(const QByteArray& contenido);
    // No record left: only blanks and line ends remain.
    bool fin() const;
    // Reads the next five fields into campos, field by field. Raises 62 when the
    // file ends inside the record; the fields read before that are already stored.
    // A record longer than LargoMaximoRegistro characters raises 59 with campos
    // emptied, the rest of its line passed over.
    void leer(CamposRegistro& campos);

private:
    QString leerCampo();
    QString texto_;
    qsizetype pos_ = 0;
    // Where the trailing blanks and line ends begin: found once, so that telling
    // the end apart does not walk a long run of blank lines again for every record.
    qsizetype finContenido_ = 0;
};
