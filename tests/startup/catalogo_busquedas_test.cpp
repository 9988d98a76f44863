// The search catalogue file: its bytes, and a present file left alone.
#include "startup/catalogo_busquedas.h"

#include "platform/error_ejecucion.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads the same as an
// empty one.
QByteArray leer(const QString& ruta)
{
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Cuts fixed-length record number n out of the whole file; mid clips at the end, so a record past
// the end comes back short or empty.
QByteArray registro(const QByteArray& todo, int numero)  // numbered from 1
{
    return todo.mid((numero - 1) * LargoRegistroCatalogo, LargoRegistroCatalogo);
}

// 11 records of 1202 bytes make 13222. Each record holds a 100-byte name, a 100-byte source and a
// 500-byte column list written between '|' marks, then 500 blank bytes and CRLF at offset 1200.
// All fields are padded on the right with spaces.
TEST(CatalogoBusquedas, OnceRegistrosDe1202BytesEnUnaCarpetaNueva)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("consultas.kvx"));
    CrearCatalogoBusquedas(ruta);
    const QByteArray todo = leer(ruta);
    ASSERT_EQ(todo.size(), 13222);

    for (int n = 1; n <= 11; ++n) {
        const QByteArray r = registro(todo, n);
        EXPECT_EQ(r.mid(1200), QByteArray("\r\n")) << n;
        EXPECT_EQ(r.mid(700, 500), QByteArray(500, ' ')) << n;
    }
    const QByteArray primero = registro(todo, 1);
    EXPECT_EQ(primero.left(100), QByteArray("ARTICULOS").leftJustified(100, ' '));
    EXPECT_EQ(primero.mid(100, 100), QByteArray("V_MA_ARTICULOS").leftJustified(100, ' '));
    EXPECT_EQ(primero.mid(200, 500), QByteArray("|DESCRIPCION|IDARTICULO|").leftJustified(500, ' '));

    // The tasks' source keeps its two blanks; its columns lose their trailing one.
    const QByteArray noveno = registro(todo, 9);
    EXPECT_EQ(noveno.left(100), QByteArray("TAREAS").leftJustified(100, ' '));
    EXPECT_EQ(noveno.mid(100, 100), QByteArray("V_TA_Tareas  ").leftJustified(100, ' '));
    EXPECT_EQ(noveno.mid(200, 500), QByteArray("|Descripcion|IdTarea|").leftJustified(500, ' '));

    const QByteArray ultimo = registro(todo, 11);
    EXPECT_EQ(ultimo.left(100).trimmed(), QByteArray("DEPOSITO"));
    EXPECT_EQ(ultimo.mid(100, 100).trimmed(), QByteArray("V_TA_DEPOSITO"));
    EXPECT_EQ(registro(todo, 4).mid(200, 500).trimmed(),
              QByteArray("|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"));
    EXPECT_EQ(registro(todo, 10).left(100).trimmed(), QByteArray("UnidadNegocio"));

    // Nothing but the catalogue is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("consultas.kvx")});
}

// An empty file and one with arbitrary contents are both left byte for byte, so presence alone
// decides that nothing is written, and no temporary or extra file appears beside it.
TEST(CatalogoBusquedas, UnArchivoPresenteQuedaIntacto)
{
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("consultas.kvx"));
    for (const QByteArray& contenido : {QByteArray(), QByteArray("dañado")}) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(contenido);
        f.close();
        CrearCatalogoBusquedas(ruta);
        EXPECT_EQ(leer(ruta), contenido);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("consultas.kvx")});
    }
}

// A path whose folder cannot be created or written must throw ErrorEjecucion rather than leave no
// catalogue silently.
TEST(CatalogoBusquedas, UnaCarpetaQueNoSePuedeEscribirEsUnError)
{
    EXPECT_THROW(CrearCatalogoBusquedas(QStringLiteral("/proc/no-existe/consultas.kvx")), ErrorEjecucion);
}

}  // namespace
