/*
 * Loads the four language files once, then compares them with each other and with the keys the
 * application asks for. Those keys come from two sources: a regular expression run over the source
 * tree, and a table kept by hand for keys that are joined at run time. Qt Test calls initTestCase
 * first, and the checks that follow read the map it fills. Most of them gather their findings in a
 * list and fail at the end, so one run names every missing key or differing placeholder.
 */
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

// Every key the code can ask for must be in all four translation files, with the same
// placeholders in each; otherwise a language silently shows the French wording or an unfilled
// "{count}".
class TranslationCompletenessTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void scannerFindsLiteralKeys_data();
    void scannerFindsLiteralKeys();
    void filesHaveTheSameKeys();
    void filesHaveTheSamePlaceholders();
    void everyKeyInTheCodeIsTranslated();
    void everyKeyFormedAtRunTimeIsTranslated();

private:
    // Language code to the root object of its file. Asking for a code that was not loaded gives an
    // empty object, so its keys would be reported as missing.
    QMap<QString, QJsonObject> m_files;
};

namespace {

// The codes serve both as file names in the resources and as keys of m_files. French has to stay
// in the list, because the comparisons take it as their reference.
const QStringList languages{"fr", "en", "ar", "es"};

// Keys the code builds from a stored or chosen value: prefix + value.
struct KeyGroup
{
    // Holds its own separator at the end, since prefix and value are joined with nothing between
    // them: "day_" and "mon" give "day_mon".
    QString prefix;
    QStringList values;
};

// The scanner sees quoted keys only, so a new value for one of these prefixes is checked only once
// it is added here. A prefix may appear in several groups, because each group is checked by
// itself.
QList<KeyGroup> runTimeKeyGroups()
{
    QStringList setupTasks;
    // A task stands for two keys: "google" becomes "google_title" and "google_sub", and the prefix
    // further down makes the first "owner_setup_google_title".
    for (const char *task : {"google", "promo", "product", "pack", "images", "team", "loyalty", "smart", "classify"})
        setupTasks << QString::fromLatin1(task) + "_title" << QString::fromLatin1(task) + "_sub";
    QStringList ownerTasks;
    for (const char *task : {"messages", "orders", "orders_to_deliver", "rewards", "stock"})
        ownerTasks << QString::fromLatin1(task) + "_title" << QString::fromLatin1(task) + "_sub";

    return {
        {"stripe_connect.disabled_reason.",
         {"requirements_past_due", "requirements_pending_verification", "under_review", "rejected_fraud",
          "rejected_terms_of_service", "rejected_listed", "rejected_other", "listed"}},
        {"stripe_connect.requirement.",
         {"individual_verification_document",
          "individual_verification_additional_document",
          "tos_acceptance_date",
          "tos_acceptance_ip",
          "external_account",
          "individual_first_name",
          "individual_last_name",
          "individual_dob_day",
          "individual_dob_month",
          "individual_dob_year",
          "individual_ssn_last_4",
          "individual_id_number",
          "individual_email",
          "individual_phone",
          "individual_address_line1",
          "individual_address_line2",
          "individual_address_city",
          "individual_address_state",
          "individual_address_postal_code",
          "business_profile_url",
          "business_profile_mcc",
          "business_profile_product_description"}},
        {"status_", {"upcoming", "completed", "cancelled", "pending", "expired"}},
        {"day_", {"mon", "tue", "wed", "thu", "fri", "sat", "sun"}},
        {"day_", {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday"}},
        {"appointments_period_", {"1w", "3m", "6m", "1y"}},
        {"statistics_period_", {"current_week", "current_month", "3m", "6m", "1y"}},
        {"clients_period_", {"6m", "1y", "all"}},
        {"boutique_filter_", {"2weeks", "month", "3months", "all"}},
        {"boutique_cat_", {"hair", "face", "body", "nails", "accessories", "other"}},
        {"finances_", {"salary", "rent", "products", "equipment", "invoices", "marketing", "other"}},
        {"finances_", {"fixed", "variable"}},
        {"owner_setup_", setupTasks},
        {"owner_tasks_", ownerTasks},
        {"nav_",
         {"dashboard", "agenda", "appointments", "salon", "services", "team", "clients", "finances", "inventory",
          "promotions", "boutique", "messages", "statistics", "payments", "settings", "logout"}},
        {"settings_language_", {"fr", "en", "ar", "es"}},
        {"payment.mode_", {"none", "full", "percentage", "none_desc", "full_desc", "percentage_desc"}},
        // Keys picked from a stored code by a small table in the code.
        {"appointments_", {"upcoming", "completed", "cancelled"}},
        {"common_", {"all", "name"}},
        {"team_", {"manager", "employee"}},
        {"clients_", {"revenue", "visits_count", "last_visit"}},
    };
}

// Our `translate("key", ...)`, also split over lines; not Qt's `QCoreApplication::translate`.
QSet<QString> literalKeysIn(const QString &source)
{
    // The character before the call may not be a word character, a colon, a dot or ">", which
    // rules out longer names, member calls and qualified calls, while a leading "::" is let
    // through. The whitespace parts also match line breaks. A literal holding a backslash does not
    // match at all.
    static const QRegularExpression use(QStringLiteral("(?:^|[^\\w:.>])(?:::)?translate\\s*\\(\\s*\"([^\"\\\\]*)\""));
    QSet<QString> keys;
    // The source is searched as plain text, so a call inside a comment counts as well. The set
    // drops repeated uses of a key.
    for (auto it = use.globalMatch(source); it.hasNext();)
        keys.insert(it.next().captured(1));
    return keys;
}

QSet<QString> placeholdersIn(const QString &text)
{
    // Takes the name without its braces: "{count}" gives "count". As the result is a set, a
    // translation may move or repeat a placeholder without counting as different.
    static const QRegularExpression placeholder(QStringLiteral("\\{(\\w+)\\}"));
    QSet<QString> names;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
        names.insert(it.next().captured(1));
    return names;
}

// The order of a QSet is not fixed from one run to the next. Sorting keeps failure messages stable
// and lets the scanner test compare with a plain list.
QStringList sorted(QSet<QString> set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

} // namespace

void TranslationCompletenessTest::initTestCase()
{
    for (const QString &code : languages) {
        QFile file(QStringLiteral(":/assets/lang/%1.json").arg(code));
        // A failed check here returns at once, and Qt Test then runs none of the test functions,
        // so they never work on a half-filled map.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(code + ": " + error.errorString()));
        // Valid JSON may also be an array at the top, for which object() would quietly return an
        // empty object.
        QVERIFY2(document.isObject(), qPrintable(code));
        m_files.insert(code, document.object());
    }
}

// Expected keys must be written in sorted order, not in order of appearance: the row with two uses
// meets "stripe_connect.refresh" first but lists "b_c" first.
void TranslationCompletenessTest::scannerFindsLiteralKeys_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("one line") << R"(label->setText(translate("common_cancel", QStringLiteral("Annuler")));)"
                              << QStringList{"common_cancel"};
    QTest::newRow("over lines") << "setText(translate(\n        \"nav_dashboard\",\n        u\"Tableau\"_s));"
                                << QStringList{"nav_dashboard"};
    QTest::newRow("dotted, two uses") << R"(translate("stripe_connect.refresh", a) + ::translate( "b_c" , d))"
                                      << QStringList{"b_c", "stripe_connect.refresh"};
    QTest::newRow("Qt's own") << R"(QCoreApplication::translate("Context", "text"); w->translate("x");)"
                              << QStringList{};
    // Nothing quoted follows the parenthesis, so no key is found. Keys of this kind are what the
    // table of run-time groups is for.
    QTest::newRow("key from a variable") << R"(translate(key.constData(), fallback))" << QStringList{};
    QTest::newRow("longer name") << R"(untranslate("x", y))" << QStringList{};
}

void TranslationCompletenessTest::scannerFindsLiteralKeys()
{
    QFETCH(QString, source);
    QFETCH(QStringList, keys);
    QCOMPARE(sorted(literalKeysIn(source)), keys);
}

void TranslationCompletenessTest::filesHaveTheSameKeys()
{
    const QStringList reference = m_files.value(QStringLiteral("fr")).keys();
    // Without this, four empty files would equal each other and pass.
    QVERIFY(!reference.isEmpty());
    const QSet<QString> french(reference.begin(), reference.end());
    for (const QString &code : languages) {
        const QStringList keys = m_files.value(code).keys();
        const QSet<QString> set(keys.begin(), keys.end());
        // Stops at the first language that differs, and names the differences in both directions.
        QVERIFY2(set == french,
                 qPrintable(QStringLiteral("%1 lacks: %2; only in %1: %3")
                                .arg(code, sorted(french - set).join(", "), sorted(set - french).join(", "))));
    }
}

void TranslationCompletenessTest::filesHaveTheSamePlaceholders()
{
    QStringList mismatches;
    const QJsonObject french = m_files.value(QStringLiteral("fr"));
    // Visits the French keys only; a key found only in another language is reported by the
    // comparison of key sets.
    for (auto it = french.begin(); it != french.end(); ++it) {
        const QSet<QString> expected = placeholdersIn(it.value().toString());
        for (const QString &code : languages) {
            const QJsonValue value = m_files.value(code).value(it.key());
            // A missing key is skipped here because the key comparison reports it. A value that is
            // not a string reads as empty text, so it counts as having no placeholders.
            if (!value.isUndefined() && placeholdersIn(value.toString()) != expected)
                mismatches << code + ":" + it.key();
        }
    }
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(", ")));
}

void TranslationCompletenessTest::everyKeyInTheCodeIsTranslated()
{
    // The build has to define this macro as a quoted string, since QStringLiteral accepts nothing
    // but a literal.
    const QString sourceDir = QStringLiteral(VELORA_SOURCE_DIR);
    QVERIFY2(QFileInfo(sourceDir).isDir(), qPrintable(sourceDir));
    QSet<QString> used;
    int scanned = 0;
    QDirIterator files(sourceDir, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        used += literalKeysIn(QString::fromUtf8(file.readAll()));
        ++scanned;
    }
    // A folder without sources would give no keys and so nothing missing; the count turns that
    // into a failure.
    QVERIFY2(scanned > 0, qPrintable(sourceDir));

    QStringList missing;
    for (const QString &key : sorted(used)) {
        for (const QString &code : languages) {
            // Looks at the top level of the file only, so a dotted key such as
            // "stripe_connect.refresh" must be stored as one flat name, not as nested objects.
            if (!m_files.value(code).contains(key))
                missing << code + ":" + key;
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

void TranslationCompletenessTest::everyKeyFormedAtRunTimeIsTranslated()
{
    QStringList missing;
    for (const KeyGroup &group : runTimeKeyGroups()) {
        for (const QString &value : group.values) {
            for (const QString &code : languages) {
                if (!m_files.value(code).contains(group.prefix + value))
                    missing << code + ":" + group.prefix + value;
            }
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
}

// Creates a QCoreApplication only, so the test needs no display. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TranslationCompletenessTest)
#include "translation_completeness_test.moc"
