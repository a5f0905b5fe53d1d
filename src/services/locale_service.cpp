/*
 * Picks the interface language: a stored preference wins, otherwise the first system language is
 * cut to its bare code and checked against the supported ones. Until saveLocale runs,
 * getSavedLocale keeps following the system's setting.
 */
#include "services/locale_service.h"

#include "platform/settings/preferences.h"
#include "services/app_localizations.h"

#include <QLocale>
#include <QRegularExpression>

QString LocaleService::getSavedLocale()
{
    if (const std::optional<QString> saved = settings::Preferences().string(preferenceKey))
        return *saved;
    return detectLocale();
}

QString LocaleService::detectLocale()
{
    return detectLocale(QLocale::system().uiLanguages());
}

QString LocaleService::detectLocale(const QStringList &platformLanguages)
{
    static const QRegularExpression separator(QStringLiteral("[-_.@]"));
    // value(0) gives an empty string for an empty list, where first() would assert.
    const QString first = platformLanguages.value(0);
    // The country plays no part: "fr-CA" is French.
    const QString language = first.section(separator, 0, 0).toLower();
    if (AppLocalizations::isSupported(language))
        return language;
    return QStringLiteral("en");
}

void LocaleService::saveLocale(const QString &languageCode)
{
    settings::Preferences().setString(preferenceKey, languageCode);
}
