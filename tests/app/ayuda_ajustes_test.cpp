// What --help and the README say about the settings comes from the table of settings.
#include "app/ayuda_ajustes.h"

#include "app/ayuda.h"
#include "app/tabla_ajustes.h"

#include <gtest/gtest.h>
#include <QFile>

namespace {

// The first Markdown table under "## Settings" in README.md, with the number of
// its first line; empty when there is none.
QStringList tablaDelReadme(int& primeraLinea)
{
    QFile readme(QStringLiteral(COTIZACION_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly)) { return {}; }
    const QStringList lineas = QString::fromUtf8(readme.readAll()).split(u'\n');
    const qsizetype seccion = lineas.indexOf(QStringLiteral("## Settings"));
    if (seccion < 0) { return {}; }
    QStringList tabla;
    for (qsizetype i = seccion + 1; i < lineas.size() && !lineas[i].startsWith(QStringLiteral("## ")); ++i) {
        if (lineas[i].startsWith(u'|')) {
            if (tabla.isEmpty()) { primeraLinea = static_cast<int>(i + 1); }
            tabla << lineas[i];
        } else if (!tabla.isEmpty()) {
            break;
        }
    }
    return tabla;
}

// The README's table is the one the table of settings gives; a difference is
// named by its line, and the whole table to paste is printed.
TEST(AyudaAjustes, ElReadmeTieneLaTablaDeAjustes)
{
    int primeraLinea = 0;
    const QStringList readme = tablaDelReadme(primeraLinea);
    ASSERT_FALSE(readme.isEmpty()) << "README.md has no table under \"## Settings\"";
    const QStringList esperada = tablaAjustesMarkdown().split(u'\n', Qt::SkipEmptyParts);
    QString diferencias;
    for (qsizetype i = 0; i < std::max(readme.size(), esperada.size()); ++i) {
        const QString tiene = i < readme.size() ? readme[i] : QStringLiteral("(no line)");
        const QString debe = i < esperada.size() ? esperada[i] : QStringLiteral("(no line)");
        if (tiene != debe) {
            diferencias += QStringLiteral("README.md:%1\n  has:       %2\n  should be: %3\n")
                               .arg(primeraLinea + i)
                               .arg(tiene, debe);
        }
    }
    EXPECT_TRUE(diferencias.isEmpty()) << qPrintable(diferencias) << "The table, from tablaAjustesMarkdown():\n"
                                       << qPrintable(tablaAjustesMarkdown());
}

TEST(AyudaAjustes, LaAyudaDaCadaAjusteConSuPredeterminado)
{
    const QString ayuda = textoAyudaAjustes();
    for (const DescripcionAjuste& ajuste : tablaAjustes()) {
        EXPECT_TRUE(ayuda.contains(QStringLiteral("\n  %1 (%2)\n").arg(ajuste.nombre, predeterminadoParaAyuda(ajuste))))
            << qPrintable(ajuste.nombre);
    }
    EXPECT_TRUE(ayuda.contains(QStringLiteral("  TiempoEsperaWeb (20)\n"))) << qPrintable(ayuda);
    EXPECT_TRUE(ayuda.contains(QStringLiteral("  ArchivoCA (vacío: el almacén de certificados del sistema)\n")))
        << qPrintable(ayuda);
    // Read on a terminal: no line wider than 100 columns.
    for (const QString& linea : ayuda.split(u'\n')) { EXPECT_LE(linea.size(), 100) << qPrintable(linea); }
    // --help shows it.
    EXPECT_TRUE(textoAyuda().contains(ayuda));
}

TEST(AyudaAjustes, UnaBarraNoCortaLaCeldaDelReadme)
{
    for (const QString& fila : tablaAjustesMarkdown().split(u'\n', Qt::SkipEmptyParts)) {
        EXPECT_EQ(QString(fila).remove(QStringLiteral("\\|")).count(u'|'), 5) << qPrintable(fila);
    }
}

}  // namespace
