// cArchivoIni: reads a key of an INI file the way Windows does (sections and keys
// compared without letter case, blanks around "=" dropped, ";" comment lines,
// enclosing quotes removed).
#include "data/cArchivoIni.h"

#include "platform/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <functional>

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
    if (info.exists() || info.isSymLink()) { return info.filePath(); }
    const QDir carpeta = info.dir();
    // Any entry added, removed or renamed changes the folder's times (to the nanosecond).
    const std::optional<MarcaCarpeta> marca = marcaDeCarpeta(carpeta.path());
    if (!marca) { return QString(); }
    if (listado_.carpeta != carpeta.path() || listado_.marca != *marca) {
        listado_ = {carpeta.path(), *marca,
                    carpeta.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)};
    }
    for (const QString& nombre : listado_.nombres) {
        if (nombre.compare(info.fileName(), Qt::CaseInsensitive) == 0) { return carpeta.filePath(nombre); }
    }
    return QString();
}

namespace {

// Calls `linea` for each key line of the text with its section's name, key and value.
void recorrerIni(const QString& texto, const std::function<bool(QStringView, QStringView, QStringView)>& linea,
                 const std::function<void(QStringView)>& seccionNueva = {})
{
    QStringView seccion;
    for (const QStringView lineaCruda : QStringView(texto).split(u'\n')) {
        const QStringView l = lineaCruda.trimmed();  // also drops the CR of CR LF
        if (l.isEmpty() || l.startsWith(u';')) { continue; }
        if (l.startsWith(u'[')) {
            const qsizetype cierre = l.indexOf(u']');
            seccion = l.mid(1, cierre < 0 ? -1 : cierre - 1).trimmed();
            if (seccionNueva) { seccionNueva(seccion); }
            continue;
        }
        const qsizetype igual = l.indexOf(u'=');
        if (igual < 0) { continue; }
        if (!linea(seccion, l.left(igual).trimmed(), l.mid(igual + 1).trimmed())) { return; }
    }
}

}  // namespace

QString cArchivoIni::rutaDe(const QString& archivo) const
{
    const QString nombre = archivo.trimmed();
    if (nombre.isEmpty()) { return QString(); }
    // A bare name ("RK204MX.INI") lives in the application folder.
    const QString ruta = QDir::isAbsolutePath(nombre) || carpeta_.isEmpty() ? nombre : QDir(carpeta_).filePath(nombre);
    return buscarArchivo(ruta);
}

QString cArchivoIni::problemaDeLectura(const QString& archivo) const
{
    const QString encontrado = rutaDe(archivo);
    if (encontrado.isEmpty()) { return QString(); }
    // Looked at before it is opened: opening a FIFO would wait for a writer for ever.
    const QFileInfo info(encontrado);
    if (info.isSymLink() && !info.exists()) { return QStringLiteral("es un enlace simbólico que no lleva a nada"); }
    if (info.isDir()) { return QStringLiteral("es una carpeta, no un archivo"); }
    if (!info.isFile()) { return QStringLiteral("no es un archivo común (dispositivo, FIFO o socket)"); }
    if (info.size() > TamanoMaximo) {
        return QStringLiteral("mide %1 bytes, más de los %2 que puede tener un archivo de ajustes")
            .arg(info.size())
            .arg(TamanoMaximo);
    }
    QFile f(encontrado);
    if (!f.open(QIODevice::ReadOnly)) { return QStringLiteral("no se puede leer (%1)").arg(f.errorString()); }
    return QString();
}

QString cArchivoIni::leerTexto(const QString& archivo) const
{
    const QString encontrado = rutaDe(archivo);
    if (encontrado.isEmpty()) { return QString(); }
    const QFileInfo info(encontrado);
    if (!info.isFile() || info.size() > TamanoMaximo) { return QString(); }
    QFile f(encontrado);
    if (!f.open(QIODevice::ReadOnly)) { return QString(); }
    const QString texto = decodificar(f.readAll());
    return texto.isNull() ? QStringLiteral("") : texto;
}

QString cArchivoIni::LeerValor(const QString& archivo, const QString& seccion, const QString& clave,
                               const QString& predeterminado) const
{
    const QString texto = leerTexto(archivo);
    if (texto.isNull()) { return predeterminado; }
    const QString seccionBuscada = seccion.trimmed();
    const QString claveBuscada = clave.trimmed();
    QString valor = predeterminado;
    recorrerIni(texto, [&](QStringView s, QStringView c, QStringView v) {
        if (s.compare(seccionBuscada, Qt::CaseInsensitive) != 0 || c.compare(claveBuscada, Qt::CaseInsensitive) != 0) {
            return true;
        }
        valor = sinComillas(v).toString();
        return false;
    });
    return valor;
}

std::vector<cArchivoIni::SeccionIni> cArchivoIni::secciones(const QString& archivo) const
{
    std::vector<SeccionIni> secciones;
    const QString texto = leerTexto(archivo);
    if (texto.isNull()) { return secciones; }
    recorrerIni(
        texto,
        [&](QStringView, QStringView c, QStringView) {
            if (!secciones.empty()) { secciones.back().claves << c.toString(); }
            return true;
        },
        [&](QStringView s) {
            secciones.push_back({s.toString(), {}});
        });
    return secciones;
}
