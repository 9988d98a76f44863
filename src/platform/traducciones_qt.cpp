/*
 * Finds Qt's translation folder and installs Qt's base translation on the running application,
 * which becomes its parent and owner; without an application nothing is loaded.
 */
#include "platform/traducciones_qt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

QString carpetaTraduccionesQt() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

QTranslator* instalarTraduccionesQt(const QLocale& idioma, const QString& carpeta)
{
    auto* app = QCoreApplication::instance();
    if (app == nullptr) { return nullptr; }
    // "qtbase_es_AR", then "qtbase_es": Debian ships one file per language.
    auto* traductor = new QTranslator(app);
    if (!traductor->load(idioma, QStringLiteral("qtbase"), QStringLiteral("_"), carpeta)) {
        // A translator that found no file is deleted, never installed.
        delete traductor;
        return nullptr;
    }
    QCoreApplication::installTranslator(traductor);
    return traductor;
}
