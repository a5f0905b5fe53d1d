#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

// The translation table of one interface language, read from ":/assets/lang/{code}.json".
class AppLocalizations
{
public:
    // "fr", "en", "ar", "es", in the order the settings offer them.
    static const QStringList &supportedLanguageCodes();
    static bool isSupported(const QString &languageCode);

    explicit AppLocalizations(QString languageCode);

    QString languageCode() const { return m_languageCode; }
    // Throws std::runtime_error when the file is missing, unreadable or not a JSON object.
    void load();
    // Nothing when the table lacks the key: the caller shows its French wording.
    std::optional<QString> tr(const QString &key) const;

    // The table of the current interface language, or none (every text then shows its French
    // wording). Replaced when the language changes.
    static std::shared_ptr<const AppLocalizations> current();
    static void setCurrent(std::shared_ptr<const AppLocalizations> table);

private:
    QString m_languageCode;
    QHash<QString, QString> m_strings;
};

// The one way the code looks a visible text up: the current table's text of `key`, else the
// French wording given here.
QString translate(const char *key, const QString &frenchFallback);

// Replaces each "{name}" of `text` by its value as plain text, in one pass: a value that holds
// braces is not itself filled in. Placeholders without a value stay as they are.
QString fillPlaceholders(QString text, std::initializer_list<std::pair<QString, QString>> values);
