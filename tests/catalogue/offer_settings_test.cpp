/*
 * Drives the promotions screen as a salon owner would, switching three offers on and off and
 * editing their settings: loyalty points, smart promotions and the review reward. Each test first
 * signs in an owner with prepared salon data, then opens the screen, works its widgets by object
 * name and reads the stored documents back. The fixture with its backend is shared by the whole
 * run, while the state container and the window are new for each test. Changes that arrive through
 * the event loop are polled with the QTRY macros; checks that nothing happened come after
 * settle().
 */
#include "catalogue/catalogue_fixture.h"

#include "platform/state/cells.h"
#include "platform/ui/toggle_switch.h"
#include "platform/ui/transient_message.h"
#include "screens/promotions/promotions_screen.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "theme/app_theme.h"
#include "widgets/desktop_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// A row that isn't found gives "<hidden>", so a comparison fails with a readable value instead of
// dereferencing null.
QString sliderText(const QString &dialog, const QString &row)
{
    QWidget *slider = inDialog(dialog, row);
    return slider ? slider->findChild<QLabel *>(QStringLiteral("sliderValue"))->text() : QStringLiteral("<hidden>");
}

// Thumb and text are read apart because they can differ: a stored value beyond the slider's range
// keeps its text while the thumb stops at the end of the range.
QSlider *slider(const QString &dialog, const QString &row)
{
    QWidget *widget = inDialog(dialog, row);
    return widget ? widget->findChild<QSlider *>(QStringLiteral("slider")) : nullptr;
}

} // namespace

// Qt Test runs initTestCase() once, then init(), a test slot and cleanup() for each test, repeated
// for each row where the slot has a matching _data() function.
class OfferSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        // Shared by all tests, so whatever one leaves behind, such as an armed write failure,
        // recorded calls or a signed-in owner, has to be undone in init() or cleanup().
        m_fixture = std::make_unique<CatalogueFixture>();
    }

    void init()
    {
        AppLocalizations::setCurrent(nullptr);
        m_container = std::make_unique<state::Container>();
        m_window = std::make_unique<PageWindow>();
        // Tests compare the whole list of calls, so an entry from an earlier test would break
        // them.
        m_fixture->clearFunctionCalls();
    }

    void cleanup()
    {
        // The window goes first because its page was built with a reference to the container.
        m_window.reset();
        m_container.reset();
        // failedBatchPutsTheFlagBack() arms a write failure and leaves the disarming to this line,
        // which also runs when a check fails midway.
        m_fixture->writes().failWritesTo(std::nullopt);
        m_fixture->signOut();
        settle();
    }

    // Each row holds the stored configuration, the thumb and text expected on both sliders, and
    // the map expected after saving with nothing touched.
    void loyaltyDialogOpens_data()
    {
        QTest::addColumn<Value>("config");
        QTest::addColumn<int>("cashbackThumb");
        QTest::addColumn<QString>("cashbackText");
        QTest::addColumn<int>("daysThumb");
        QTest::addColumn<QString>("daysText");
        QTest::addColumn<ValueMap>("saved");
        // With no key stored the dialog falls back to 5 percent, 30 days and points that expire,
        // and saving writes those defaults out. 30 days read as 4 weeks and 2 days: 4 * 7 + 2.
        QTest::newRow("keys missing") << Value(ValueMap{}) << 5 << "5%" << 30 << "4 sem · 2 j"
                                      << ValueMap{{"cashbackPercent", qint64(5)},
                                                  {"expirationDays", qint64(30)},
                                                  {"pointsNeverExpire", false}};
        // 365 days lie past the slider's end, so the thumb rests at 182 while the text still
        // counts the stored value: 52 * 7 + 1 = 365. Saving must write 365, not 182.
        QTest::newRow("a year") << Value(ValueMap{{"cashbackPercent", 8}, {"expirationDays", 365}}) << 8 << "8%" << 182
                                << "52 sem · 1 j"
                                << ValueMap{{"cashbackPercent", qint64(8)},
                                            {"expirationDays", qint64(365)},
                                            {"pointsNeverExpire", false}};
        // A stored 0 is below the slider's lowest position, 1, yet it is shown and saved as 0. The
        // key "extra", which the dialog doesn't edit, survives the save.
        QTest::newRow("no cashback") << Value(
            ValueMap{{"cashbackPercent", 0}, {"expirationDays", 14}, {"extra", "kept"}})
                                     << 1 << "0%" << 14 << "2 sem · 0 j"
                                     << ValueMap{{"cashbackPercent", qint64(0)},
                                                 {"expirationDays", qint64(14)},
                                                 {"extra", "kept"},
                                                 {"pointsNeverExpire", false}};
    }

    void loyaltyDialogOpens()
    {
        QFETCH(Value, config);
        QFETCH(int, cashbackThumb);
        QFETCH(QString, cashbackText);
        QFETCH(int, daysThumb);
        QFETCH(QString, daysText);
        QFETCH(ValueMap, saved);
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("loyaltyConfig"), config}});
        show();
        openSettings(QStringLiteral("loyaltyCard"), QStringLiteral("loyaltyDialog"));
        QCOMPARE(slider(QStringLiteral("loyaltyDialog"), QStringLiteral("loyaltyCashback"))->value(), cashbackThumb);
        QCOMPARE(sliderText(QStringLiteral("loyaltyDialog"), QStringLiteral("loyaltyCashback")), cashbackText);
        QCOMPARE(slider(QStringLiteral("loyaltyDialog"), QStringLiteral("loyaltyValidity"))->value(), daysThumb);
        QCOMPARE(sliderText(QStringLiteral("loyaltyDialog"), QStringLiteral("loyaltyValidity")), daysText);
        click(inDialog<QPushButton>(QStringLiteral("loyaltyDialog"), QStringLiteral("loyaltySaveButton")));
        QTRY_VERIFY(!openDialog(QStringLiteral("loyaltyDialog")));
        // Read without polling, so the test relies on the dialog closing only once the
        // configuration is stored.
        QCOMPARE(m_fixture->salon(salonId).value(QStringLiteral("loyaltyConfig")).toMap(), saved);
        QCOMPARE(m_window->message(), QStringLiteral("Réglages enregistrés"));
        QCOMPARE(m_window->messageKind(), int(ui::MessageKind::Success));
    }

    void loyaltyMovesAndNeverExpire()
    {
        const QString salonId =
            m_fixture->signInOwner({{QStringLiteral("loyaltyConfig"), ValueMap{{"expirationDays", 30}}}});
        show();
        openSettings(QStringLiteral("loyaltyCard"), QStringLiteral("loyaltyDialog"));
        QSlider *days = slider(QStringLiteral("loyaltyDialog"), QStringLiteral("loyaltyValidity"));
        days->setFocus();
        // 30 is not a whole number of weeks. A key step has to land on a multiple of 7, such as
        // 35, and not on 30 + 7 = 37, so the remainder is checked and the exact target left open.
        QTest::keyClick(days, Qt::Key_Right);
        QCOMPARE(days->value() % 7, 0);
        QCOMPARE(sliderText(QStringLiteral("loyaltyDialog"), QStringLiteral("loyaltyValidity")),
                 QStringLiteral("%1 sem · 0 j").arg(days->value() / 7));
        // Taken now, because the row disappears once points never expire; the days chosen in it
        // are still expected in the saved map.
        const qint64 chosen = days->value();
        QSlider *cashback = slider(QStringLiteral("loyaltyDialog"), QStringLiteral("loyaltyCashback"));
        cashback->setValue(12);
        QCOMPARE(sliderText(QStringLiteral("loyaltyDialog"), QStringLiteral("loyaltyCashback")), QStringLiteral("12%"));
        click(inDialog<ui::ToggleSwitch>(QStringLiteral("loyaltyDialog"), QStringLiteral("loyaltyNeverExpireSwitch")));
        QTRY_VERIFY(!inDialog(QStringLiteral("loyaltyDialog"), QStringLiteral("loyaltyValidity")));
        click(inDialog<QPushButton>(QStringLiteral("loyaltyDialog"), QStringLiteral("loyaltySaveButton")));
        QTRY_VERIFY(!openDialog(QStringLiteral("loyaltyDialog")));
        // The outer parentheses keep the commas between the braces from being read as macro
        // argument separators.
        QCOMPARE(m_fixture->salon(salonId).value(QStringLiteral("loyaltyConfig")).toMap(),
                 (ValueMap{{"expirationDays", chosen}, {"cashbackPercent", qint64(12)}, {"pointsNeverExpire", true}}));
    }

    void loyaltySwitch()
    {
        const QString salonId = m_fixture->signInOwner();
        show();
        auto *card = m_window->waitFor(QStringLiteral("loyaltyCard"));
        QVERIFY(card);
        auto *toggle = card->findChild<ui::ToggleSwitch *>(QStringLiteral("settingSwitch"));
        // Awaited before the click, since a switch that hasn't reached its loaded state would
        // toggle from the wrong side.
        QTRY_VERIFY(toggle->isChecked());
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("settingSubtitle"))->text(),
                 QStringLiteral("Vos clients gagnent des points"));
        click(toggle);
        QTRY_COMPARE(m_fixture->salon(salonId).value(QStringLiteral("rewardPointsEnabled")), Value(false));
        QTRY_VERIFY(!toggle->isChecked());
        QTRY_COMPARE(card->findChild<QLabel *>(QStringLiteral("settingSubtitle"))->text(),
                     QStringLiteral("Activez pour récompenser la fidélité"));
    }

    // Turning smart promotions on asks first. The question is cancelled and then confirmed on the
    // same card, which also shows that a cancel leaves the switch usable.
    void smartPromotionsOn()
    {
        const QString salonId = m_fixture->signInOwner();
        // Apart from their identifiers the two promotions differ only in isAiGenerated, so that
        // field decides which one gets activated.
        const QString generated = putPromotion(salonId, true, false);
        const QString manual = putPromotion(salonId, false, false);
        show();
        QWidget *card = m_window->waitFor(QStringLiteral("aiPromoCard"));
        auto *toggle = card->findChild<ui::ToggleSwitch *>(QStringLiteral("settingSwitch"));
        click(toggle);
        QTRY_VERIFY(openDialog(QStringLiteral("confirmDialog")));
        QVERIFY(!toggle->isChecked());
        click(inDialog<QPushButton>(QStringLiteral("confirmDialog"), QStringLiteral("confirmDialogCancel")));
        QTRY_VERIFY(!openDialog(QStringLiteral("confirmDialog")));
        // An absence can't be polled for: an unwanted write needs time to arrive before the checks
        // below mean anything.
        settle();
        // Equal to an empty Value: cancelling leaves the flag unset and doesn't store false.
        QCOMPARE(m_fixture->salon(salonId).value(QStringLiteral("aiPromosEnabled")), Value());
        QCOMPARE(promotion(generated).value(QStringLiteral("isActive")), Value(false));

        click(toggle);
        QTRY_VERIFY(openDialog(QStringLiteral("confirmDialog")));
        click(inDialog<QPushButton>(QStringLiteral("confirmDialog"), QStringLiteral("confirmDialogConfirm")));
        QTRY_COMPARE(m_fixture->salon(salonId).value(QStringLiteral("aiPromosEnabled")), Value(true));
        // QTRY_COMPARE evaluates its expression again on each attempt, so promotion() reads the
        // document anew every time.
        QTRY_COMPARE(promotion(generated).value(QStringLiteral("isActive")), Value(true));
        QCOMPARE(promotion(manual).value(QStringLiteral("isActive")), Value(false));
        QTRY_COMPARE(m_fixture->functionCalls(), QStringList{"syncAiPromosNow"});
        QTRY_VERIFY(toggle->isChecked());
    }

    // Switching off needs no confirmation and calls no function; the generated promotion becomes
    // inactive along with the flag.
    void smartPromotionsOff()
    {
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("aiPromosEnabled"), true}});
        const QString generated = putPromotion(salonId, true, true);
        show();
        QWidget *card = m_window->waitFor(QStringLiteral("aiPromoCard"));
        auto *toggle = card->findChild<ui::ToggleSwitch *>(QStringLiteral("settingSwitch"));
        QTRY_VERIFY(toggle->isChecked());
        click(toggle);
        QTRY_COMPARE(m_fixture->salon(salonId).value(QStringLiteral("aiPromosEnabled")), Value(false));
        QTRY_COMPARE(promotion(generated).value(QStringLiteral("isActive")), Value(false));
        QVERIFY(!openDialog(QStringLiteral("confirmDialog")));
        settle();
        QCOMPARE(m_fixture->functionCalls(), QStringList{});
    }

    // A batch that fails puts the salon's flag back, so the flag never disagrees with the promotions.
    void failedBatchPutsTheFlagBack()
    {
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("aiPromosEnabled"), true}});
        const QString generated = putPromotion(salonId, true, true);
        show();
        QWidget *card = m_window->waitFor(QStringLiteral("aiPromoCard"));
        auto *toggle = card->findChild<ui::ToggleSwitch *>(QStringLiteral("settingSwitch"));
        QTRY_VERIFY(toggle->isChecked());
        // Armed only after the screen has loaded, and for promotion paths alone, so the salon's
        // own flag can still be written and put back.
        m_fixture->writes().failWritesTo(QStringLiteral("promotions/"));
        click(toggle);
        QTRY_VERIFY(m_window->message().startsWith(QStringLiteral("Erreur: ")));
        QCOMPARE(m_window->messageKind(), int(ui::MessageKind::Error));
        // True is also the starting value, so this check has meaning only because the error
        // message was awaited first.
        QTRY_COMPARE(m_fixture->salon(salonId).value(QStringLiteral("aiPromosEnabled")), Value(true));
        QCOMPARE(promotion(generated).value(QStringLiteral("isActive")), Value(true));
    }

    // Two keys are stored and the rest come from defaults; saving writes all seven.
    void smartPromotionsDialog()
    {
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("aiPromosEnabled"), true},
             {QStringLiteral("aiPromoConfig"), ValueMap{{"winBackWeeks", 12}, {"topClientPercent", 25.9}}}});
        show();
        openSettings(QStringLiteral("aiPromoCard"), QStringLiteral("aiPromoDialog"));
        const QString dialog = QStringLiteral("aiPromoDialog");
        QVERIFY(inDialog<ui::ToggleSwitch>(dialog, QStringLiteral("aiBirthdaySwitch"))->isChecked());
        QCOMPARE(sliderText(dialog, QStringLiteral("ai_winBackWeeks")), QStringLiteral("12 sem"));
        // 12 weeks lie past the slider's end at 8. The text keeps the stored number, and so does
        // the save below, because the slider isn't moved.
        QCOMPARE(slider(dialog, QStringLiteral("ai_winBackWeeks"))->value(), 8);
        // A fractional percentage is cut, not rounded: 25.9 is shown and later saved as 25.
        QCOMPARE(sliderText(dialog, QStringLiteral("ai_topClientPercent")), QStringLiteral("25%"));
        slider(dialog, QStringLiteral("ai_loyalMinVisits"))->setValue(12);
        click(inDialog<ui::ToggleSwitch>(dialog, QStringLiteral("aiBirthdaySwitch")));
        QTRY_VERIFY(!inDialog(dialog, QStringLiteral("ai_birthdayPercent")));
        click(inDialog<QPushButton>(dialog, QStringLiteral("aiPromoSaveButton")));
        QTRY_VERIFY(!openDialog(dialog));
        const ValueMap saved = m_fixture->salon(salonId).value(QStringLiteral("aiPromoConfig")).toMap();
        // The stored keys come first and the added ones follow, so this fixes the order of the
        // keys as well as the set.
        QCOMPARE(saved.keys(),
                 (QStringList{"winBackWeeks", "topClientPercent", "winBackPercent", "loyalPercent", "loyalMinVisits",
                              "birthdayEnabled", "birthdayPercent"}));
        QCOMPARE(saved.value(QStringLiteral("winBackWeeks")), Value(qint64(12)));
        QCOMPARE(saved.value(QStringLiteral("topClientPercent")), Value(qint64(25)));
        QCOMPARE(saved.value(QStringLiteral("loyalMinVisits")), Value(qint64(12)));
        QCOMPARE(saved.value(QStringLiteral("birthdayEnabled")), Value(false));
        // The percentage is saved with its default of 20 although its row is hidden by then.
        QCOMPARE(saved.value(QStringLiteral("birthdayPercent")), Value(qint64(20)));
        QTRY_COMPARE(m_fixture->functionCalls(), QStringList{"syncAiPromosNow"});
    }

    // Without a usable link, switching the reward on opens the dialog instead of storing the flag.
    // A link made of spaces counts as missing.
    void reviewNeedsALink()
    {
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("googleReviewReward"), ValueMap{{"enabled", false}, {"googleMapsUrl", "   "}}}});
        show();
        QWidget *card = m_window->waitFor(QStringLiteral("googleReviewCard"));
        click(card->findChild<ui::ToggleSwitch *>(QStringLiteral("settingSwitch")));
        QTRY_VERIFY(openDialog(QStringLiteral("googleReviewDialog")));
        auto *link = inDialog<QLineEdit>(QStringLiteral("googleReviewDialog"), QStringLiteral("reviewLinkField"));
        link->clear();
        click(inDialog<QPushButton>(QStringLiteral("googleReviewDialog"), QStringLiteral("reviewSaveButton")));
        QLabel *error = nullptr;
        QTRY_VERIFY((error = inDialog<QLabel>(QStringLiteral("googleReviewDialog"), QStringLiteral("reviewError"))));
        QCOMPARE(error->text(), QStringLiteral("Le lien Google Maps est requis pour activer."));
        // Closed without saving, to show that neither the click on the switch nor the refused save
        // stored the reward as enabled.
        DesktopDialog::close(openDialog(QStringLiteral("googleReviewDialog")));
        QTRY_VERIFY(!openDialog(QStringLiteral("googleReviewDialog")));
        settle();
        QCOMPARE(m_fixture->salon(salonId)
                     .value(QStringLiteral("googleReviewReward"))
                     .toMap()
                     .value(QStringLiteral("enabled")),
                 Value(false));

        click(card->findChild<ui::ToggleSwitch *>(QStringLiteral("settingSwitch")));
        QTRY_VERIFY(openDialog(QStringLiteral("googleReviewDialog")));
        // Looked up again, because the earlier pointer belongs to the dialog that was closed.
        link = inDialog<QLineEdit>(QStringLiteral("googleReviewDialog"), QStringLiteral("reviewLinkField"));
        link->setText(QStringLiteral("  https://g.page/r/salon/review "));
        click(inDialog<QPushButton>(QStringLiteral("googleReviewDialog"), QStringLiteral("reviewSaveButton")));
        QTRY_VERIFY(!openDialog(QStringLiteral("googleReviewDialog")));
        // The link loses its surrounding spaces, saving also turns the reward on, and the
        // discount, absent until now, becomes 10.
        QCOMPARE(m_fixture->salon(salonId).value(QStringLiteral("googleReviewReward")).toMap(),
                 (ValueMap{{"enabled", true},
                           {"discountPercent", qint64(10)},
                           {"googleMapsUrl", "https://g.page/r/salon/review"}}));
        QTRY_COMPARE(card->findChild<QLabel *>(QStringLiteral("settingSubtitle"))->text(),
                     QStringLiteral("10% de réduction à la validation"));
    }

    // With a link in place the switch writes directly and no dialog opens. Only "enabled" changes;
    // the discount, the link and the unrelated "note" key have to be carried over.
    void reviewSwitchWithALink()
    {
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("googleReviewReward"),
                                                         ValueMap{{"enabled", false},
                                                                  {"discountPercent", 15},
                                                                  {"googleMapsUrl", "https://g.page/x"},
                                                                  {"note", "kept"}}}});
        show();
        QWidget *card = m_window->waitFor(QStringLiteral("googleReviewCard"));
        click(card->findChild<ui::ToggleSwitch *>(QStringLiteral("settingSwitch")));
        QTRY_COMPARE(
            m_fixture->salon(salonId).value(QStringLiteral("googleReviewReward")).toMap(),
            (ValueMap{
                {"enabled", true}, {"discountPercent", 15}, {"googleMapsUrl", "https://g.page/x"}, {"note", "kept"}}));
        QVERIFY(!openDialog(QStringLiteral("googleReviewDialog")));
        QTRY_COMPARE(card->findChild<QLabel *>(QStringLiteral("settingSubtitle"))->text(),
                     QStringLiteral("15% de réduction à la validation"));
    }

    void reviewDialogPercent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("stored");
        // 0 and 150 are brought to the nearer bound of 1 to 100. 12.5 is not a whole number and an
        // empty field holds none, so both give the default 10, not the stored 20.
        QTest::newRow("0") << "0" << qint64(1);
        QTest::newRow("150") << "150" << qint64(100);
        QTest::newRow("12.5") << "12.5" << qint64(10);
        QTest::newRow("empty") << "" << qint64(10);
    }

    // Opened from "Réglages" while on: an emptied link is saved and the reward stays on.
    void reviewDialogPercent()
    {
        QFETCH(QString, text);
        QFETCH(qint64, stored);
        const QString salonId = m_fixture->signInOwner(
            {{QStringLiteral("googleReviewReward"),
              ValueMap{{"enabled", true}, {"discountPercent", 20}, {"googleMapsUrl", "https://g.page/x"}}}});
        show();
        openSettings(QStringLiteral("googleReviewCard"), QStringLiteral("googleReviewDialog"));
        auto *percent = inDialog<QLineEdit>(QStringLiteral("googleReviewDialog"), QStringLiteral("reviewPercentField"));
        QCOMPARE(percent->text(), QStringLiteral("20"));
        percent->setText(text);
        // In reviewNeedsALink() the dialog was opened by switching the reward on and an empty link
        // was refused; here it must not stop the save.
        inDialog<QLineEdit>(QStringLiteral("googleReviewDialog"), QStringLiteral("reviewLinkField"))->clear();
        click(inDialog<QPushButton>(QStringLiteral("googleReviewDialog"), QStringLiteral("reviewSaveButton")));
        QTRY_VERIFY(!openDialog(QStringLiteral("googleReviewDialog")));
        QCOMPARE(m_fixture->salon(salonId).value(QStringLiteral("googleReviewReward")).toMap(),
                 (ValueMap{{"enabled", true}, {"discountPercent", stored}, {"googleMapsUrl", ""}}));
    }

private:
    // Call it once the owner is signed in and the test's documents are stored. It waits for the
    // content, so cards can be looked up right after.
    void show()
    {
        m_window->setPage(new PromotionsScreen(*m_container));
        QVERIFY(m_window->waitFor(QStringLiteral("promotionsContent")));
    }

    void openSettings(const QString &card, const QString &dialog)
    {
        QWidget *widget = m_window->waitFor(card);
        QVERIFY(widget);
        QPushButton *configure = nullptr;
        // Polled apart from the card, as the button may become visible later. The inner
        // parentheses mark the assignment as intended.
        QTRY_VERIFY((configure = visibleChild<QPushButton>(widget, QStringLiteral("settingConfigureButton"))));
        click(configure);
        QTRY_VERIFY(openDialog(dialog));
    }

    // Writes straight to the backend, past the screen, and returns the new identifier.
    // uniqueName() keeps promotions of different tests apart, since they share one backend.
    QString putPromotion(const QString &salonId, bool generated, bool active)
    {
        const QString id = uniqueName(QStringLiteral("promo"));
        m_fixture->backend().put(QStringLiteral("promotions/") + id,
                                 {{QStringLiteral("salonId"), salonId},
                                  {QStringLiteral("title"), id},
                                  {QStringLiteral("isActive"), active},
                                  {QStringLiteral("isAiGenerated"), generated},
                                  {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}});
        return id;
    }

    ValueMap promotion(const QString &id) const
    {
        return test::await(m_fixture->backend().database().doc(QStringLiteral("promotions/") + id).get()).data();
    }

    // Members are destroyed in reverse order, so window, container and fixture go in the same
    // order that cleanup() relies on.
    std::unique_ptr<CatalogueFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<PageWindow> m_window;
};

// QTEST_MAIN creates the QApplication that initTestCase() reaches through qApp. The moc output is
// included after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(OfferSettingsTest)
#include "offer_settings_test.moc"
