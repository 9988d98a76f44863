#include "startup/catalogo_busquedas.h"

#include "platform/error_ejecucion.h"
#include "platform/windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

struct Definicion {
    const char* origen;
    const char* titulo;
    const char* columnas;
};

// In the order the file holds them. The tasks' source keeps its two trailing blanks.
constexpr Definicion Definiciones[] = {
    {"V_MA_ARTICULOS", "ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
    {"VT_CLIENTES", "CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
    {"VT_PROVEEDORES", "PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
    {"MA_CONTACTOS", "CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
    {"V_TA_VENDEDORES", "VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
    {"V_TA_TECNICOS", "TECNICOS", "|NOMBRE|IDTECNICO|"},
    {"V_MA_MANTENIMIENTOS", "MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
    {"MA_CUENTAS", "CUENTAS", "|DESCRIPCION|CODIGO|"},
    {"V_TA_Tareas  ", "TAREAS", "|Descripcion|IdTarea| "},
    {"V_TA_UnidadNegocio", "UnidadNegocio", "|Descripcion|Codigo|"},
    {"V_TA_DEPOSITO", "DEPOSITO", "|Descripcion|IdDeposito|"},
};

// A field left-aligned and padded with blanks to its width (cut when longer).
QByteArray campo(const QString& texto, int ancho)
{
    QByteArray bytes = aWindows1252(texto).left(ancho);
    return bytes + QByteArray(ancho - bytes.size(), ' ');
}

[[noreturn]] void errorArchivo(const QString& archivo, const QString& causa)
{
    throw ErrorEjecucion(err::AccesoArchivo,
                         QStringLiteral("No se pudo escribir el catálogo de búsquedas %1: %2").arg(archivo, causa),
                         QStringLiteral("CrearCatalogoBusquedas"));
}

}  // namespace

bool hayArchivoEn(const QString& ruta)
{
    const QFileInfo info(ruta);
    return info.exists() || info.isSymLink();
}

QByteArray contenidoCatalogoBusquedas()
{
    QByteArray contenido;
    for (const Definicion& d : Definiciones) {
        contenido += campo(QString::fromLatin1(d.titulo).trimmed(), 100);
        contenido += campo(QString::fromLatin1(d.origen), 100);
        contenido += campo(QString::fromLatin1(d.columnas).trimmed(), 500);
        contenido += campo(QString(), 500);
        contenido += "\r\n";
    }
    return contenido;
}

void CrearCatalogoBusquedas(const QString& archivo)
{
    const QFileInfo destino(archivo);
    QTemporaryFile temporal(destino.absolutePath() + u'/' + destino.fileName() + QStringLiteral(".XXXXXX"));
    if (!temporal.open()) { errorArchivo(archivo, temporal.errorString()); }
    const QByteArray contenido = contenidoCatalogoBusquedas();
    if (temporal.write(contenido) != contenido.size() || !temporal.flush()) {
        errorArchivo(archivo, temporal.errorString());
    }
    // A plain file for everyone who runs the suite, like any other it writes.
    temporal.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
    temporal.close();
    // QFile::rename never replaces an existing file: one that another run wrote
    // in the meantime stays as it is.
    if (!QFile::rename(temporal.fileName(), archivo)) {
        if (hayArchivoEn(archivo)) { return; }
        errorArchivo(archivo, QStringLiteral("no se pudo renombrar el archivo temporal"));
    }
    temporal.setAutoRemove(false);
}
