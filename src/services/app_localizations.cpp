/*
 * Looks up interface texts and fills in their placeholders. A table is loaded from its JSON file,
 * then made current through setCurrent, and from there translate serves every lookup. Loading and
 * installing are separate steps: a table installed without a successful load has no entries, so
 * each text falls back to its French wording.
 */
#include "services/app_localizations.h"

#include "platform/settings/app_assets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QVariant>
#include <stdexcept>

namespace {

// The single place that holds the current table, empty until setCurrent is called. It is returned
// by reference so that setCurrent can assign through it.
std::shared_ptr<const AppLocalizations> &currentTable()
{
    static std::shared_ptr<const AppLocalizations> table;
    return table;
}

// Gives every JSON value a text, so an entry that is not a string does not make the load fail.
// Arrays and objects become compact JSON.
QString plainText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        // Whole numbers come back as integers ("3"), others in their shortest form ("1.5").
        return value.toVariant().toString();
    case QJsonValue::Array: return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object: return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Undefined: break;
    }
    return QString();
}

} // namespace

const QStringList &AppLocalizations::supportedLanguageCodes()
{
    static const QStringList codes{QStringLiteral("fr"), QStringLiteral("en"), QStringLiteral("ar"),
                                   QStringLiteral("es")};
    return codes;
}

bool AppLocalizations::isSupported(const QString &languageCode)
{
    return supportedLanguageCodes().contains(languageCode);
}

AppLocalizations::AppLocalizations(QString languageCode) : m_languageCode(std::move(languageCode)) {}

// The entries are gathered in a local table and moved into place at the end, so a load that throws
// leaves the earlier strings as they were.
void AppLocalizations::load()
{
    const QString name = QStringLiteral("lang/") + m_languageCode + QStringLiteral(".json");
    const QByteArray bytes = settings::AppAssets::bytes(name);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Checked before the object test because it carries the parser's reason; valid JSON of another
    // shape, such as an array, passes here and is refused by the next test.
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error(
            QStringLiteral("Translation file %1: %2").arg(name, error.errorString()).toStdString());
    if (!document.isObject())
        throw std::runtime_error(QStringLiteral("Translation file %1 holds no JSON object").arg(name).toStdString());

    QHash<QString, QString> strings;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it)
        strings.insert(it.key(), plainText(it.value()));
    m_strings = std::move(strings);
}

// A key whose text is empty counts as found and returns the empty string; only an absent key gives
// nullopt and so the French wording.
std::optional<QString> AppLocalizations::tr(const QString &key) const
{
    const auto it = m_strings.constFind(key);
    if (it == m_strings.constEnd())
        return std::nullopt;
    return *it;
}

std::shared_ptr<const AppLocalizations> AppLocalizations::current()
{
    return currentTable();
}

void AppLocalizations::setCurrent(std::shared_ptr<const AppLocalizations> table)
{
    currentTable() = std::move(table);
}

QString translate(const char *key, const QString &frenchFallback)
{
    if (const auto &table = currentTable()) {
        if (std::optional<QString> text = table->tr(QString::fromUtf8(key)))
            return *text;
    }
    return frenchFallback;
}

// With "Le {jour} à {heure}" and only jour = "lundi", the first pass finds braces at 3 and 8,
// writes "Le lundi" and goes on from 9. "heure" has no value, so " à {" is copied and the search
// resumes at 13; no brace opens after that, and the rest is copied, giving "Le lundi à {heure}".
QString fillPlaceholders(QString text, std::initializer_list<std::pair<QString, QString>> values)
{
    QString result;
    result.reserve(text.size());
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype open = text.indexOf(QLatin1Char('{'), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
        // No opening brace, or one that is never closed: nothing more can be filled, and the
        // remaining text is copied after the loop.
        if (close < 0)
            break;
        const QStringView name = QStringView(text).mid(open + 1, close - open - 1);
        const std::pair<QString, QString> *match = nullptr;
        // The first pair with the name wins if a name is given twice.
        for (const auto &value : values) {
            if (value.first == name) {
                match = &value;
                break;
            }
        }
        if (match) {
            result += QStringView(text).mid(from, open - from);
            result += match->second;
            from = close + 1;
        } else {
            // Not ours: keep the brace and look for a placeholder just after it ("{{n}").
            result += QStringView(text).mid(from, open + 1 - from);
            // Steps past the one brace only, not to the closing one. In "{{n}" the first try reads
            // the name "{n" and fails; the second starts at 1, finds "n", and a value of 5 gives
            // "{5".
            from = open + 1;
        }
    }
    result += QStringView(text).mid(from);
    return result;
}
