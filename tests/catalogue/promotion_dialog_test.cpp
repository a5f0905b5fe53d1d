/*
 * Fills in the promotion dialog with key and mouse events and checks which documents reach the
 * promotions collection. Each test begins with open(), which signs in an owner with two services,
 * opens the dialog from the promotions page and returns the salon id; promotions() later reads the
 * stored documents back by that id. Widgets are found by object name inside the dialog. The clock
 * stands at kNow during a test, so creation times and calendar limits can be compared exactly.
 */
#include "catalogue/catalogue_fixture.h"

#include "platform/state/cells.h"
#include "platform/ui/choice_chip.h"
#include "screens/promotions/promotions_screen.h"
#include "screens/promotions/type_chip.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "theme/app_theme.h"
#include "widgets/desktop_dialog.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

const QString kDialog = QStringLiteral("promotionDialog");
const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 0), QTimeZone::utc());

// Sends key presses instead of setting the text, so whatever the field does while someone types
// also runs, such as the upper-casing of the promotion code. Text already in the field is not
// cleared first. A missing field is reported by its name.
void type(const QString &field, const QString &text)
{
    auto *edit = inDialog<QLineEdit>(kDialog, field);
    QVERIFY2(edit, qPrintable(field));
    edit->setFocus();
    QTest::keyClicks(edit, text);
}

} // namespace

class PromotionDialogTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<CatalogueFixture>();
    }

    // The clock is pinned before the container and the window exist, so nothing built on them
    // starts from the real time.
    void init()
    {
        ProviderFixture::setNow(kNow);
        AppLocalizations::setCurrent(nullptr);
        m_container = std::make_unique<state::Container>();
        m_window = std::make_unique<PageWindow>();
    }

    // The page's window goes before the container it was built on, and the real clock comes back
    // once the owner is signed out.
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_fixture->signOut();
        ProviderFixture::restoreClock();
        settle();
    }

    // A title and a service are chosen first, then the type is switched to a code, which takes
    // both inputs away. The stored document must carry neither of those earlier choices: the code
    // serves as the title and there is no service list.
    void codePromotion()
    {
        const QString salonId = open();
        type(QStringLiteral("promoTitleField"), QStringLiteral("Printemps"));
        click(inDialog(kDialog, QStringLiteral("promoSpecificServices")));
        click(inDialog(kDialog, QStringLiteral("promoService_0")));
        click(inDialog(kDialog, QStringLiteral("promoType_code")));
        QTRY_VERIFY(!inDialog(kDialog, QStringLiteral("promoScope")));
        QVERIFY(!inDialog(kDialog, QStringLiteral("promoTitleField")));
        // The field turns letters to capitals while typing but keeps the outer spaces; they are
        // trimmed on publishing, so " bienvenue20 " is stored as "BIENVENUE20".
        type(QStringLiteral("promoCodeField"), QStringLiteral(" bienvenue20 "));
        QCOMPARE(inDialog<QLineEdit>(kDialog, QStringLiteral("promoCodeField"))->text(),
                 QStringLiteral(" BIENVENUE20 "));
        // A decimal comma is accepted: "12,5" is stored as the number 12.5.
        type(QStringLiteral("promoPercentField"), QStringLiteral("12,5"));
        click(inDialog<QPushButton>(kDialog, QStringLiteral("promoPublishButton")));
        QTRY_VERIFY(!openDialog(kDialog));
        const QList<ValueMap> stored = promotions(salonId);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.at(0).value(QStringLiteral("title")), Value(QStringLiteral("BIENVENUE20")));
        QCOMPARE(stored.at(0).value(QStringLiteral("promoCode")), Value(QStringLiteral("BIENVENUE20")));
        QCOMPARE(stored.at(0).value(QStringLiteral("discountPercent")), Value(12.5));
        QVERIFY(!stored.at(0).contains(QStringLiteral("applicableServiceNames")));
        QCOMPARE(stored.at(0).value(QStringLiteral("createdAt")), Value(cloud::Timestamp::fromDateTime(kNow)));
    }

    // Goes through two refusals, a missing title and an end hour equal to the start hour, and ends
    // by checking that neither attempt stored a promotion.
    void refusalsInTheBox()
    {
        const QString salonId = open();
        click(inDialog<QPushButton>(kDialog, QStringLiteral("promoPublishButton")));
        QLabel *error = nullptr;
        QTRY_VERIFY((error = inDialog<QLabel>(kDialog, QStringLiteral("promoError"))));
        QCOMPARE(error->text(), QStringLiteral("Veuillez saisir un titre pour la promotion."));
        click(inDialog(kDialog, QStringLiteral("promoType_conditional")));
        // Switching the type takes the previous error away, so the message checked further down
        // belongs to the later attempt.
        QTRY_VERIFY(!inDialog(kDialog, QStringLiteral("promoErrorBox")));
        type(QStringLiteral("promoTitleField"), QStringLiteral("Matin"));
        type(QStringLiteral("promoPercentField"), QStringLiteral("20"));
        type(QStringLiteral("promoStartField"), QStringLiteral("12:00"));
        type(QStringLiteral("promoEndField"), QStringLiteral("12:00"));
        // With 12:00 as both start and end the offer is refused, since the end must be strictly
        // later. Publishing is repeated after the scroll, to see the box brought back into view.
        click(inDialog<QPushButton>(kDialog, QStringLiteral("promoPublishButton")));
        // Published from the bottom of the dialog, the error at its top comes into view.
        auto *body =
            qobject_cast<QScrollArea *>(visibleChild<QWidget>(&m_window->window(), QStringLiteral("dialogScroll")));
        QVERIFY(body);
        body->verticalScrollBar()->setValue(body->verticalScrollBar()->maximum());
        // Makes sure that the body really scrolled. In a dialog short enough to fit, the error
        // would be in view anyway and the check below would prove nothing.
        QVERIFY(body->verticalScrollBar()->value() > 0);
        click(inDialog<QPushButton>(kDialog, QStringLiteral("promoPublishButton")));
        QTRY_COMPARE(inDialog<QLabel>(kDialog, QStringLiteral("promoError"))->text(),
                     QStringLiteral("L'heure de fin doit être après l'heure de début."));
        QWidget *box = inDialog(kDialog, QStringLiteral("promoErrorBox"));
        // The box is mapped to viewport coordinates on every try, so scrolling that takes a moment
        // is allowed for. The whole box has to be inside, not just its top edge.
        QTRY_VERIFY(body->viewport()->rect().contains(QRect(box->mapTo(body->viewport(), QPoint(0, 0)), box->size())));
        settle();
        QCOMPARE(promotions(salonId).size(), 0);
    }

    // Fills in every condition of a conditional offer and checks the stored form of each one,
    // including the order of the lists.
    void conditionalOffer()
    {
        const QString salonId = open();
        click(inDialog(kDialog, QStringLiteral("promoType_conditional")));
        QTRY_VERIFY(inDialog(kDialog, QStringLiteral("promoConditions")));
        // The caption takes its sign from the salon's currency, set to EUR in open().
        QCOMPARE(inDialog<QLabel>(kDialog, QStringLiteral("promoMinAmountFieldFrameCaption"))->text(),
                 QStringLiteral("Montant minimum (€)"));
        type(QStringLiteral("promoTitleField"), QStringLiteral("Semaine"));
        type(QStringLiteral("promoPercentField"), QStringLiteral("15"));
        type(QStringLiteral("promoMinAmountField"), QStringLiteral("200"));
        // Friday is clicked before Monday on purpose. Days are numbered from Monday as 0, and the
        // stored list keeps the order of the clicks: vendredi, then lundi. The services below are
        // clicked in reverse for the same reason.
        click(inDialog(kDialog, QStringLiteral("promoDay_4")));
        click(inDialog(kDialog, QStringLiteral("promoDay_0")));
        QCOMPARE(inDialog<ui::ChoiceChip>(kDialog, QStringLiteral("promoDay_4"))->text(), QStringLiteral("Vendredi"));
        // An hour without minutes is accepted and stored as typed: "9" stays "9" and is not
        // rewritten as "9:00".
        type(QStringLiteral("promoStartField"), QStringLiteral("9"));
        type(QStringLiteral("promoEndField"), QStringLiteral("9:30"));
        click(inDialog(kDialog, QStringLiteral("promoSpecificServices")));
        QTRY_VERIFY(inDialog(kDialog, QStringLiteral("promoService_1")));
        click(inDialog(kDialog, QStringLiteral("promoService_1")));
        click(inDialog(kDialog, QStringLiteral("promoService_0")));
        click(inDialog<QPushButton>(kDialog, QStringLiteral("promoPublishButton")));
        QTRY_VERIFY(!openDialog(kDialog));
        const ValueMap stored = promotions(salonId).value(0);
        QCOMPARE(stored.value(QStringLiteral("type")), Value(QStringLiteral("conditional")));
        QCOMPARE(stored.value(QStringLiteral("minAmount")), Value(200.0));
        // The stored day names are lower case, unlike the chip's label "Vendredi".
        QCOMPARE(stored.value(QStringLiteral("validDays")), Value(ValueList{"vendredi", "lundi"}));
        QCOMPARE(stored.value(QStringLiteral("validHoursStart")), Value(QStringLiteral("9")));
        QCOMPARE(stored.value(QStringLiteral("validHoursEnd")), Value(QStringLiteral("9:30")));
        // Brushing comes first because its chip was clicked first. Its service has a title and no
        // name, so this also shows that either key can supply the stored name.
        QCOMPARE(stored.value(QStringLiteral("applicableServiceNames")), Value(ValueList{"Brushing", "Coupe"}));
    }

    // One publication at a time: a double click adds one promotion.
    void doubleClickPublishesOnce()
    {
        const QString salonId = open();
        type(QStringLiteral("promoTitleField"), QStringLiteral("Une fois"));
        type(QStringLiteral("promoPercentField"), QStringLiteral("10"));
        auto *publish = inDialog<QPushButton>(kDialog, QStringLiteral("promoPublishButton"));
        // Both clicks before the event loop runs, as a double click comes.
        QTest::mouseClick(publish, Qt::LeftButton);
        // The first click is delivered synchronously, so the button has to be disabled by its own
        // click handling and not by a later event. The second click then lands on a disabled
        // button.
        QVERIFY(!publish->isEnabled());
        QTest::mouseClick(publish, Qt::LeftButton);
        QTRY_VERIFY(!openDialog(kDialog));
        settle();
        QCOMPARE(promotions(salonId).size(), 1);
    }

    // Picks a date, clears it and picks another, so the stored expiry has to come from the last
    // choice, 3 April, and not from the first.
    void expiryPickedAndCleared()
    {
        const QString salonId = open();
        type(QStringLiteral("promoTitleField"), QStringLiteral("Date"));
        type(QStringLiteral("promoPercentField"), QStringLiteral("10"));
        click(inDialog<QPushButton>(kDialog, QStringLiteral("promoExpiryRow")));
        QCalendarWidget *picker = nullptr;
        QTRY_VERIFY((picker = qobject_cast<QCalendarWidget *>(openDialog(QStringLiteral("promoExpiryPicker")))));
        // The day is taken in local time, because the pinned instant may fall on another date
        // there: 15:00 UTC on 10 March is already midnight on 11 March at UTC+9.
        const QDate today = kNow.toLocalTime().date();
        // The proposed date is thirty days ahead: from 10 March this is 9 April.
        QCOMPARE(picker->selectedDate(), today.addDays(30));
        QCOMPARE(picker->minimumDate(), today);
        QCOMPARE(picker->maximumDate(), QDate(2030, 1, 1));
        // Emits the calendar's own signal instead of aiming the mouse at a day cell, whose
        // position depends on the month shown and the layout.
        Q_EMIT picker->clicked(QDate(2026, 4, 2));
        QTRY_VERIFY(!openDialog(QStringLiteral("promoExpiryPicker")));
        QTRY_COMPARE(inDialog<QLabel>(kDialog, QStringLiteral("promoExpiryText"))->text(),
                     QStringLiteral("Expire le 02/04/2026"));
        click(inDialog<QToolButton>(kDialog, QStringLiteral("promoExpiryClear")));
        QTRY_COMPARE(inDialog<QLabel>(kDialog, QStringLiteral("promoExpiryText"))->text(),
                     QStringLiteral("Date d'expiration (optionnel)"));
        click(inDialog<QPushButton>(kDialog, QStringLiteral("promoExpiryRow")));
        // The first picker has closed, so the pointer is fetched again before it is used.
        QTRY_VERIFY((picker = qobject_cast<QCalendarWidget *>(openDialog(QStringLiteral("promoExpiryPicker")))));
        Q_EMIT picker->clicked(QDate(2026, 4, 3));
        QTRY_VERIFY(!openDialog(QStringLiteral("promoExpiryPicker")));
        click(inDialog<QPushButton>(kDialog, QStringLiteral("promoPublishButton")));
        QTRY_VERIFY(!openDialog(kDialog));
        // The expiry is the start of the chosen day in local time, not its end. At UTC+2, for
        // example, 3 April is stored as 22:00 UTC on 2 April.
        QCOMPARE(promotions(salonId).value(0).value(QStringLiteral("expiresAt")),
                 Value(cloud::Timestamp::fromDateTime(QDateTime(QDate(2026, 4, 3), QTime(0, 0), Qt::LocalTime))));
    }

private:
    // Sets up the salon, shows the page and presses the create button once the page's content is
    // there. The second service carries a title instead of a name, so both spellings are covered.
    QString open()
    {
        const QString salonId =
            m_fixture->signInOwner({{QStringLiteral("currency"), QStringLiteral("EUR")},
                                    {QStringLiteral("services"),
                                     ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Coupe")}},
                                               ValueMap{{QStringLiteral("title"), QStringLiteral("Brushing")}}}}});
        m_window->setPage(new PromotionsScreen(*m_container));
        QPushButton *create = m_window->waitFor<QPushButton>(QStringLiteral("promotionsCreateButton"));
        m_window->waitFor(QStringLiteral("promotionsContent"));
        click(create);
        // The test macros that stop on failure return without a value and cannot be used in a
        // function returning a string. A timeout is therefore logged and the salon id is still
        // returned.
        if (!QTest::qWaitFor([] { return openDialog(kDialog) != nullptr; }, 5000))
            qWarning("the dialog did not open");
        return salonId;
    }

    // Reads from the backend and not from the page. The filter on the salon matters because the
    // fixture is shared by all the tests here. No order is requested, so an index is meaningful
    // only when a single document is expected.
    QList<ValueMap> promotions(const QString &salonId) const
    {
        const cloud::QuerySnapshot result =
            test::await(m_fixture->backend()
                            .database()
                            .collection(QStringLiteral("promotions"))
                            .where(QStringLiteral("salonId"), cloud::FilterOp::Equal, salonId)
                            .get());
        QList<ValueMap> list;
        for (const cloud::DocumentSnapshot &document : result.docs())
            list.append(document.data());
        return list;
    }

    std::unique_ptr<CatalogueFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<PageWindow> m_window;
};

QTEST_MAIN(PromotionDialogTest)
#include "promotion_dialog_test.moc"
