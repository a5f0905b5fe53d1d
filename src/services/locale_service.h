#pragma once

#include <QString>
#include <QStringList>

// The interface language chosen on this computer (a bare language code such as "fr"), kept in
// the preference `app_locale`.
class LocaleService
{
public:
    static inline const QString preferenceKey = QStringLiteral("app_locale");

    // The saved code exactly as stored (even one outside the supported four), else the
    // detected language. Reading stores nothing.
    static QString getSavedLocale();
    // The language of the operating system's first preferred locale when supported, else "en".
    static QString detectLocale();
    // The same rule over a list of locale names such as "fr-CA" or "de_DE", first preferred first.
    static QString detectLocale(const QStringList &platformLanguages);
    static void saveLocale(const QString &languageCode);
};
