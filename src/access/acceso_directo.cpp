/*
 * Builds a desktop entry for an executable and writes it into the desktop folder in three reported
 * steps: make the folder, write the file atomically, then mark it executable. The escaping helpers
 * turn arbitrary names and paths into desktop-entry string values. Each failure is thrown through
 * fallo, so pasoReportado can show it with the frmAcceso origin.
 */
#include "access/acceso_directo.h"

#include "data/contexto.h"
#include "data/estilos_fallo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString OrigenAccesoDirecto = QStringLiteral("frmAcceso");

// A string value of a desktop entry: backslash, line breaks and tabs escaped.
QString valorCadena(const QString& texto)
{
    QString v;
    for (QChar c : texto) {
        // A real tab in the text is written as the two characters \t; every other character is
        // copied as it is.
        switch (c.unicode()) {
            case u'\\':
                v += QStringLiteral("\\\\");
                break;
            case u'\n':
                v += QStringLiteral("\\n");
                break;
            case u'\r':
                v += QStringLiteral("\\r");
                break;
            case u'\t':
                v += QStringLiteral("\\t");
                break;
            default:
                v += c;
        }
    }
    return v;
}

// One argument of Exec: between double quotes, with ", `, $ and \ escaped by a
// backslash and % doubled; then written as a string value (its backslashes doubled).
QString argumentoExec(const QString& argumento)
{
    // For example, /opt/a b/x$ becomes "/opt/a b/x\$" here, and "/opt/a b/x\\$" once valorCadena
    // doubles the backslash; 50% becomes "50%%".
    QString citado = QStringLiteral("\"");
    for (QChar c : argumento) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') { citado += u'\\'; }
        if (c == u'%') { citado += u'%'; }
        citado += c;
    }
    citado += u'"';
    return valorCadena(citado);
}

// The program's own icon: an image named after it beside the executable.
QString iconoPrograma(const QString& ejecutable)
{
    const QFileInfo info(ejecutable);
    // The extensions are tried in this order, so an .svg wins over a .png with the same name;
    // completeBaseName drops only the last suffix.
    for (const char* extension : {".svg", ".png", ".xpm"}) {
        const QFileInfo icono(info.absoluteDir().filePath(info.completeBaseName() + QLatin1String(extension)));
        if (icono.isFile()) { return icono.absoluteFilePath(); }
    }
    return QString();
}

[[noreturn]] void fallo(int numero, const QString& texto) { throw ErrorEjecucion(numero, texto, OrigenAccesoDirecto); }

}  // namespace

QString carpetaEscritorio()
{
    // Qt reads the XDG user directories (user-dirs.dirs) and falls back to ~/Desktop.
    QString carpeta = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // writableLocation can come back empty; the fallback builds ~/Desktop by hand.
    if (carpeta.isEmpty()) { carpeta = QDir::home().filePath(QStringLiteral("Desktop")); }
    return carpeta;
}

QString entradaEscritorio(const QString& nombre, const QString& ejecutable, const QString& icono)
{
    // absoluteFilePath makes Exec independent of the folder the desktop starts it from.
    QString texto = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + valorCadena(nombre) +
                    QStringLiteral("\nExec=") + argumentoExec(QFileInfo(ejecutable).absoluteFilePath()) +
                    QStringLiteral("\nTerminal=false\n");
    if (!icono.isEmpty()) { texto += QStringLiteral("Icon=") + valorCadena(icono) + u'\n'; }
    return texto;
}

void crearAccesoDirecto(Contexto& ctx, const QString& carpetaEscritorio, const QString& ejecutable)
{
    const QString rutina = QStringLiteral("Click");
    const QString nombre = QFileInfo(ejecutable).completeBaseName();
    // The trimmed base name serves as both the file name and, further down, the entry's Name.
    const QString archivo = QDir(carpetaEscritorio).filePath(nombre.trimmed() + QStringLiteral(".desktop"));

    // A step that returns false stops the rest, so nothing is written into a folder that could not
    // be made.
    if (!pasoReportado(ctx, rutina, [&] {
            // mkpath also succeeds when the folder already exists.
            if (!QDir().mkpath(carpetaEscritorio)) {
                fallo(err::RutaNoEncontrada,
                      QStringLiteral("No se encontró la carpeta del escritorio: ") + carpetaEscritorio);
            }
        })) {
        return;
    }
    if (!pasoReportado(ctx, rutina, [&] {
            // Written whole and then put in place: a second press replaces the entry.
            QSaveFile salida(archivo);
            const QByteArray contenido =
                entradaEscritorio(nombre.trimmed(), ejecutable, iconoPrograma(ejecutable)).toUtf8();
            // Without commit the temporary file is discarded, so a failed write never leaves a
            // partial entry in place of the old one.
            if (!salida.open(QIODevice::WriteOnly) || salida.write(contenido) != contenido.size() || !salida.commit()) {
                fallo(err::AccesoArchivo, QStringLiteral("No se pudo escribir el acceso directo ") + archivo +
                                              QStringLiteral(": ") + salida.errorString());
            }
        })) {
        return;
    }
    pasoReportado(ctx, rutina, [&] {
        // Desktops start only entries marked executable.
        QFile entrada(archivo);
        // Adds the execute bits to whatever permissions the file already has.
        if (!entrada.setPermissions(entrada.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser)) {
            fallo(err::AccesoArchivo, QStringLiteral("No se pudo marcar como ejecutable el acceso directo ") + archivo);
        }
    });
}

void crearAccesoDirecto(Contexto& ctx)
{
    crearAccesoDirecto(ctx, carpetaEscritorio(), QCoreApplication::applicationFilePath());
}
