#include "ui.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform::ui {

bool loadSpanishTranslations(QCoreApplication& app)
{
    // The program speaks Spanish whatever the system's locale, and so must Qt's own buttons.
    const QLocale espanol(QLocale::Spanish, QLocale::Spain);
    const QString programa = QCoreApplication::applicationDirPath();
    // The build embeds Qt's Spanish texts, so that a program copied anywhere
    // has them; the folders are for a build made without them.
    const QStringList carpetas = {QStringLiteral(":/traducciones"), QLibraryInfo::path(QLibraryInfo::TranslationsPath),
                                  QDir(programa).filePath(QStringLiteral("translations")), programa};
    auto* traductor = new QTranslator(&app);
    for (const QString& carpeta : carpetas) {
        if (traductor->load(espanol, QStringLiteral("qtbase"), QStringLiteral("_"), carpeta)) {
            QCoreApplication::installTranslator(traductor);
            return true;
        }
    }
    delete traductor;
    return false;
}

} // namespace platform::ui
