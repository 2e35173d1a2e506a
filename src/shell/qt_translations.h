#pragma once

#include <QString>
#include <QTranslator>

#include "base/language.h"

// Qt's own texts (standard buttons, file and print dialogs) in the console's language,
// from the translations the system ships with Qt. One set is installed at a time; English
// needs none.
class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Replaces the installed set by that of `language`; gives false when the system has
    // none for it (Qt's own texts then stay English).
    bool use(Language language);

    // "zh_CN", "zh_TW", or empty for English.
    static QString localeOf(Language language);

private:
    QTranslator translator_;
    bool installed_ = false;
};
