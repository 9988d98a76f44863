// Qt's own translations: the standard buttons speak the workstation's language.
#include "platform/traducciones_qt.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>

namespace {

// An empty temporary directory holds no translation file, so nothing is installed and
// QPlatformTheme's OK stays in English.
TEST(TraduccionesQt, SinArchivoDelIdiomaNoSeInstalaNada)
{
    QTemporaryDir vacia;
    EXPECT_EQ(instalarTraduccionesQt(QLocale(QLocale::Spanish, QLocale::Argentina), vacia.path()), nullptr);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "OK"), QStringLiteral("OK"));
}

TEST(TraduccionesQt, LosBotonesEstandarHablanCastellano)
{
    // Debian's qt6-translations-l10n, which scripts/setup.sh installs.
    if (!QFileInfo::exists(QDir(carpetaTraduccionesQt()).filePath(QStringLiteral("qtbase_es.qm")))) {
        // The test is skipped rather than failed when the Spanish file is absent from the folder
        // that carpetaTraduccionesQt reports.
        GTEST_SKIP() << "Qt's Spanish translation is not installed (run scripts/setup.sh)";
    }
    QTranslator* traductor = instalarTraduccionesQt(QLocale(QLocale::Spanish, QLocale::Argentina));
    ASSERT_NE(traductor, nullptr);
    QMessageBox caja(QMessageBox::Critical, QStringLiteral("t"), QStringLiteral("x"),
                     QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore | QMessageBox::Ok);
    // Mnemonic ampersands are stripped before comparing; Abort and Ignore are only required to
    // differ from the English text.
    EXPECT_EQ(caja.button(QMessageBox::Ok)->text().remove(u'&'), QStringLiteral("Aceptar"));
    EXPECT_EQ(caja.button(QMessageBox::Retry)->text().remove(u'&'), QStringLiteral("Reintentar"));
    EXPECT_NE(caja.button(QMessageBox::Abort)->text().remove(u'&'), QStringLiteral("Abort"));
    EXPECT_NE(caja.button(QMessageBox::Ignore)->text().remove(u'&'), QStringLiteral("Ignore"));
    // The other tests of this program expect the untranslated texts.
    QCoreApplication::removeTranslator(traductor);
    delete traductor;
}

}  // namespace
