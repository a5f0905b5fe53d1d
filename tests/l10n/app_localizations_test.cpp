/*
 * Checks the tables of translated texts: loading one by its language code, looking up keys, and
 * filling named placeholders in the text found. Most tests load a table of their own and ask it
 * directly. The translate function instead reads one current table shared by the whole process and
 * falls back to the wording its caller passes in. Codes that start with "zz" load tables with
 * special content rather than a language.
 */
#include "services/app_localizations.h"

#include <QTest>
#include <stdexcept>

class AppLocalizationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void loadsEachLanguage_data();
    void loadsEachLanguage();
    void valuesBecomeText_data();
    void valuesBecomeText();
    void missingKeyGivesNothing();
    void loadFails_data();
    void loadFails();
    void translateFallsBackToFrench();
    void fillPlaceholders_data();
    void fillPlaceholders();
};

namespace {

// A failed load throws, so a table returned from here has been loaded.
std::shared_ptr<AppLocalizations> loaded(const QString &code)
{
    auto table = std::make_shared<AppLocalizations>(code);
    table->load();
    return table;
}

} // namespace

void AppLocalizationsTest::cleanup()
{
    // The current table outlives a test function. Clearing it here works even when a failed check
    // has left the test early, and translateFallsBackToFrench needs to start with none.
    AppLocalizations::setCurrent(nullptr);
}

void AppLocalizationsTest::loadsEachLanguage_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("cancel");
    // Empty where the exact wording is not compared; the row then only checks that {count} is
    // present.
    QTest::addColumn<QString>("seeAll");
    QTest::newRow("fr") << "fr"
                        << "Annuler"
                        << "Voir tous les services ({count})";
    QTest::newRow("en") << "en"
                        << "Cancel"
                        << "See all services ({count})";
    QTest::newRow("ar") << "ar"
                        << "إلغاء"
                        << "";
    QTest::newRow("es") << "es"
                        << "Cancelar"
                        << "";
}

void AppLocalizationsTest::loadsEachLanguage()
{
    QFETCH(QString, code);
    QFETCH(QString, cancel);
    QFETCH(QString, seeAll);

    const auto table = loaded(code);

    QCOMPARE(table->languageCode(), code);
    // Comparing with an optional keeps a missing key apart from an empty text.
    QCOMPARE(table->tr(QStringLiteral("common_cancel")), std::optional<QString>(cancel));
    QCOMPARE(table->tr(QStringLiteral("app_name")), std::optional<QString>(QStringLiteral("Velora")));
    // Placeholders come back untouched, for the caller to fill in.
    const std::optional<QString> text = table->tr(QStringLiteral("booking_see_all_services"));
    // A failed QVERIFY returns from the test, so the lines below never read an empty optional.
    QVERIFY(text);
    QVERIFY(text->contains(QLatin1String("{count}")));
    if (!seeAll.isEmpty())
        QCOMPARE(*text, seeAll);
    // Dotted keys are plain keys.
    QVERIFY(table->tr(QStringLiteral("stripe_connect.disabled_reason.listed")));
}

void AppLocalizationsTest::valuesBecomeText_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // A whole number is written without decimals, as "12" and not "12.0".
    QTest::newRow("whole number") << "a_number"
                                  << "12";
    QTest::newRow("real") << "a_real"
                          << "1.5";
    QTest::newRow("true") << "a_true"
                          << "true";
    QTest::newRow("false") << "a_false"
                           << "false";
    // A null value counts as present and gives the word "null", unlike a missing key.
    QTest::newRow("null") << "a_null"
                          << "null";
    QTest::newRow("text") << "a_text"
                          << "Voir tous les services ({count})";
    // An empty text is a value too: the lookup gives "" and not nullopt.
    QTest::newRow("empty text") << "an_empty_text"
                                << "";
}

void AppLocalizationsTest::valuesBecomeText()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(loaded(QStringLiteral("zz_values"))->tr(key), std::optional<QString>(expected));
}

void AppLocalizationsTest::missingKeyGivesNothing()
{
    for (const QString &code : AppLocalizations::supportedLanguageCodes()) {
        const auto table = loaded(code);
        QCOMPARE(table->tr(QStringLiteral("no_such_key")), std::nullopt);
        QCOMPARE(table->tr(QString()), std::nullopt);
        // Keys are exact: no case folding, no trimming.
        QCOMPARE(table->tr(QStringLiteral("Common_cancel")), std::nullopt);
        // The trailing space makes this a different key.
        QCOMPARE(table->tr(QStringLiteral("common_cancel ")), std::nullopt);
    }
    // This table was never loaded. Looking up a key neither loads it nor throws; it just finds
    // nothing.
    QCOMPARE(AppLocalizations(QStringLiteral("fr")).tr(QStringLiteral("common_cancel")), std::nullopt);
}

void AppLocalizationsTest::loadFails_data()
{
    QTest::addColumn<QString>("code");
    // There is no table for this code. The rows below do have a file, but its content cannot serve
    // as a table of keys.
    QTest::newRow("no such file") << "de";
    QTest::newRow("array") << "zz_array";
    QTest::newRow("text") << "zz_text";
    QTest::newRow("not JSON") << "zz_broken";
}

void AppLocalizationsTest::loadFails()
{
    QFETCH(QString, code);
    // Stands outside the check below, so creating a table for an unknown code must succeed; only
    // load may throw.
    AppLocalizations table(code);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, table.load());
}

void AppLocalizationsTest::translateFallsBackToFrench()
{
    // Differs from the French table's "Annuler", so a result shows whether it came from a table or
    // from the caller.
    const QString fallback = QStringLiteral("Annuler (repli)");
    QCOMPARE(translate("common_cancel", fallback), fallback);

    AppLocalizations::setCurrent(loaded(QStringLiteral("en")));
    QCOMPARE(translate("common_cancel", fallback), QStringLiteral("Cancel"));
    // A loaded table without the key gives the same result as no table at all.
    QCOMPARE(translate("no_such_key", fallback), fallback);
    QCOMPARE(AppLocalizations::current()->languageCode(), QStringLiteral("en"));

    // A table that lacks the key shows the French wording, never another language's.
    AppLocalizations::setCurrent(loaded(QStringLiteral("zz_values")));
    QCOMPARE(translate("common_cancel", fallback), fallback);
    // The same table does answer for a key it has, so the fallback applies to single keys and not
    // to the whole table.
    QCOMPARE(translate("a_number", fallback), QStringLiteral("12"));

    AppLocalizations::setCurrent(loaded(QStringLiteral("ar")));
    QCOMPARE(translate("common_cancel", fallback), QStringLiteral("إلغاء"));

    AppLocalizations::setCurrent(nullptr);
    QCOMPARE(translate("common_cancel", fallback), fallback);
}

void AppLocalizationsTest::fillPlaceholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one") << "Voir tous les services ({count})"
                         << "Voir tous les services (7)";
    QTest::newRow("two") << "{name} : {count}"
                         << "Salma : 7";
    QTest::newRow("repeated") << "{count}/{count}"
                              << "7/7";
    // A name without a value stays as it is, braces included.
    QTest::newRow("unknown kept") << "{n} et {count}"
                                  << "{n} et 7";
    // Text put in is not searched again: {amount} becomes "{count}" and stays so. Replacing one
    // name after another over the whole text could give "7 7".
    QTest::newRow("value not filled again") << "{amount} {count}"
                                            << "{count} 7";
    // Doubled braces are no escape. The inner {count} is filled and the outer pair stays, which
    // gives "{7}".
    QTest::newRow("doubled braces") << "{{count}}"
                                    << "{7}";
    // Without a closing brace the rest is plain text, even though "name" has a value.
    QTest::newRow("unclosed") << "{count} {name"
                              << "7 {name";
    QTest::newRow("none") << "Annuler"
                          << "Annuler";
    QTest::newRow("empty") << ""
                           << "";
}

// The test has the same name as the function it checks, so the call needs the leading :: to reach
// the free function and not this member.
void AppLocalizationsTest::fillPlaceholders()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // The amount's value looks like a placeholder: it must land as plain text.
    QCOMPARE(::fillPlaceholders(text,
                                {{QStringLiteral("count"), QStringLiteral("7")},
                                 {QStringLiteral("name"), QStringLiteral("Salma")},
                                 {QStringLiteral("amount"), QStringLiteral("{count}")}}),
             expected);
}

QTEST_GUILESS_MAIN(AppLocalizationsTest)
#include "app_localizations_test.moc"
