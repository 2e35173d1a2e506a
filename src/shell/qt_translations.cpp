/*
 * Keeps one QTranslator for Qt's own texts. use removes any set it installed, then, for a language
 * with a locale, loads that locale's qt_ file from Qt's translations folder and installs it. The
 * destructor removes the translator from the application before it ends.
 */
#include "shell/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations() {
    QCoreApplication::removeTranslator(&translator_);
}

QString QtTranslations::localeOf(Language language) {
    switch (language) {
    case Language::SimplifiedChinese:
        return QStringLiteral("zh_CN");
    case Language::TraditionalChinese:
        return QStringLiteral("zh_TW");
    case Language::English:
        break;
    }
    return {};
}

bool QtTranslations::use(Language language) {
    if (installed_)
        QCoreApplication::removeTranslator(&translator_);
    // Cleared before loading, so a failed load or install leaves it false and the destructor's
    // removal does nothing harmful.
    installed_ = false;
    const QString locale = localeOf(language);
    if (locale.isEmpty())
        return true;
    if (!translator_.load(QStringLiteral("qt_") + locale,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    installed_ = QCoreApplication::installTranslator(&translator_);
    return installed_;
}
