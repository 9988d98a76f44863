// cArchivoIni: reads a key of an INI file the way Windows does (sections and keys
// compared without letter case, blanks around "=" dropped, ";" comment lines,
// enclosing quotes removed).
#include "data/componentes.h"

#include "platform/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <sys/stat.h>

namespace {

// What the file's byte-order mark says: UTF-8, or UTF-16 in either byte order
// (what a Windows editor saves as "Unicode"). Without a mark, UTF-8 when its bytes
// can only be UTF-8; otherwise the ANSI code page in which the suite writes its files.
QString decodificar(const QByteArray& bytes)
{
    static const QByteArray bomUtf8("\xEF\xBB\xBF");
    static const QByteArray bomUtf16LE("\xFF\xFE");
    static const QByteArray bomUtf16BE("\xFE\xFF");
    if (bytes.startsWith(bomUtf8)) { return QString::fromUtf8(bytes.mid(bomUtf8.size())); }
    if (bytes.startsWith(bomUtf16LE) || bytes.startsWith(bomUtf16BE)) {
        QStringDecoder utf16(bytes.startsWith(bomUtf16LE) ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return utf16.decode(bytes.mid(2));
    }
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString texto = utf8(bytes);
    if (!utf8.hasError()) { return texto; }
    return desdeWindows1252(bytes);
}
// A value enclosed in a pair of double or single quotes loses them, as Windows
// reads it ("C:\Program Files" and 'x' come back without their quotes).
QStringView sinComillas(QStringView valor)
{
    if (valor.size() >= 2 && (valor.front() == u'"' || valor.front() == u'\'') && valor.back() == valor.front()) {
        return valor.mid(1, valor.size() - 2);
    }
    return valor;
}
}  // namespace

cArchivoIni::cArchivoIni(QString carpeta) : carpeta_(std::move(carpeta)) {}

// The file as named or, on a file system that tells letter case apart, the one
// entry of its folder whose name matches without case ("rk204mx.ini").
QString cArchivoIni::buscarArchivo(const QString& ruta) const
{
    const QFileInfo info(ruta);
    if (info.isFile()) { return info.filePath(); }
    const QDir carpeta = info.dir();
    // Any entry added, removed or renamed changes the folder's times (to the nanosecond).
    struct stat estado {};
    if (stat(QFile::encodeName(carpeta.path()).constData(), &estado) != 0) { return QString(); }
    const qint64 modificada = qint64(estado.st_mtim.tv_sec) * 1000000000 + estado.st_mtim.tv_nsec;
    const qint64 cambiada = qint64(estado.st_ctim.tv_sec) * 1000000000 + estado.st_ctim.tv_nsec;
    if (listado_.carpeta != carpeta.path() || listado_.modificada != modificada || listado_.cambiada != cambiada) {
        listado_ = {carpeta.path(), modificada, cambiada, carpeta.entryList(QDir::Files | QDir::Hidden)};
    }
    for (const QString& nombre : listado_.nombres) {
        if (nombre.compare(info.fileName(), Qt::CaseInsensitive) == 0) { return carpeta.filePath(nombre); }
    }
    return QString();
}

QString cArchivoIni::LeerValor(const QString& archivo, const QString& seccion, const QString& clave,
                               const QString& predeterminado) const
{
    const QString nombre = archivo.trimmed();
    if (nombre.isEmpty()) { return predeterminado; }
    // A bare name ("RK204MX.INI") lives in the application folder.
    const QString ruta = QDir::isAbsolutePath(nombre) || carpeta_.isEmpty()
                             ? nombre
                             : QDir(carpeta_).filePath(nombre);
    const QString encontrado = buscarArchivo(ruta);
    if (encontrado.isEmpty()) { return predeterminado; }
    QFile f(encontrado);
    if (!f.open(QIODevice::ReadOnly)) { return predeterminado; }
    const QString texto = decodificar(f.readAll());

    const QString seccionBuscada = seccion.trimmed();
    const QString claveBuscada = clave.trimmed();
    bool enSeccion = false;
    for (const QStringView lineaCruda : QStringView(texto).split(u'\n')) {
        const QStringView linea = lineaCruda.trimmed();  // also drops the CR of CR LF
        if (linea.isEmpty() || linea.startsWith(u';')) { continue; }
        if (linea.startsWith(u'[')) {
            const qsizetype cierre = linea.indexOf(u']');
            const QStringView nombreSeccion = linea.mid(1, cierre < 0 ? -1 : cierre - 1).trimmed();
            enSeccion = nombreSeccion.compare(seccionBuscada, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!enSeccion) { continue; }
        const qsizetype igual = linea.indexOf(u'=');
        if (igual < 0) { continue; }
        if (linea.left(igual).trimmed().compare(claveBuscada, Qt::CaseInsensitive) == 0) {
            return sinComillas(linea.mid(igual + 1).trimmed()).toString();
        }
    }
    return predeterminado;
}
