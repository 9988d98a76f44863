#pragma once
// Qt's own translations (the standard buttons of the message boxes: "Aceptar",
// "Reintentar", "Omitir"...) for the workstation's language.
#include <QLocale>
#include <QString>

class QTranslator;

// The folder where the system keeps Qt's translation files.
QString carpetaTraduccionesQt();

// Loads Qt's base translation for the language from the folder and installs it
// on the running application, which owns it. Null when there is no file for that
// language (the texts then stay in English).
QTranslator* instalarTraduccionesQt(const QLocale& idioma = QLocale::system(),
                                    const QString& carpeta = carpetaTraduccionesQt());
