/*
 * Stores promotions straight in the fixture's backend, opens the promotions page on them and
 * checks its counters, its groups of cards, the switch and delete actions and its error messages.
 * promo() builds a document relative to a pinned clock, put() stores it for a salon and stored()
 * reads it back after a click. The cards are cells of a grid and not widgets, so their titles are
 * read from the grid's model and clicks are aimed at rectangles supplied by the card delegate.
 */
#include "catalogue/catalogue_fixture.h"

#include "platform/state/cells.h"
#include "platform/ui/progress_ring.h"
#include "screens/promotions/promo_group_section.h"
#include "screens/promotions/promotion_card_delegate.h"
#include "screens/promotions/promotion_grid.h"
#include "screens/promotions/promotion_list_model.h"
#include "screens/promotions/promotions_screen.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimeZone>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// Fixed instant from which every expiry and creation time is counted, so that an expiry one second
// away cannot change sides while a test runs.
const QDateTime kNow(QDate(2026, 3, 10), QTime(15, 0), QTimeZone::utc());

// Negative offsets lie in the past: at(-1) is 14:59:59 UTC on the same day.
cloud::Timestamp at(qint64 secondsFromNow)
{
    return cloud::Timestamp::fromDateTime(kNow.addSecs(secondsFromNow));
}

// The marker stands for a label that is absent or not visible, which keeps it apart from a visible
// label with empty text and lets the data table expect either.
QString label(QWidget *root, const QString &name)
{
    auto *found = visibleChild<QLabel>(root, name);
    return found ? found->text() : QStringLiteral("<hidden>");
}

// Follows the model's row order, so comparing the result checks the sorting and the filtering of
// the cards together.
QStringList titlesIn(PromoGroupSection *group)
{
    QStringList titles;
    QAbstractItemModel *model = group->grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        titles.append(model->index(row, 0).data(PromotionListModel::PromotionRole).value<PromotionModel>().title);
    return titles;
}

} // namespace

class PromotionsPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<CatalogueFixture>();
    }

    void init()
    {
        ProviderFixture::setNow(kNow);
        AppLocalizations::setCurrent(nullptr);
        m_container = std::make_unique<state::Container>();
        m_window = std::make_unique<PageWindow>();
    }

    // Runs after a failed test too. Lifting the write failure here keeps it from reaching the next
    // test, since the fixture is shared.
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        m_fixture->writes().failWritesTo(std::nullopt);
        m_fixture->signOut();
        ProviderFixture::restoreClock();
        settle();
    }

    void counters_data()
    {
        QTest::addColumn<bool>("smartOn");
        QTest::addColumn<QList<ValueMap>>("promotions");
        QTest::addColumn<QStringList>("expected"); // actives, total, link, smart titles, manual titles, empty
        QTest::newRow("none") << true << QList<ValueMap>{}
                              << QStringList{"0", "0", "<none>", "<hidden>", "<hidden>", "Aucune promotion"};
        // The third one is switched on but expired one second ago, so it counts as inactive: one
        // active out of three, two behind the link, and just "Active" in the manual group.
        const QList<ValueMap> three{promo("Active", true, false, std::nullopt, 30),
                                    promo("Éteinte", false, false, std::nullopt, 20),
                                    promo("Expirée", true, false, -1, 10)};
        QTest::newRow("one off, one expired")
            << true << three << QStringList{"1", "3", "Voir inactives (2)", "<hidden>", "Active", "<hidden>"};
        // "Absente" is switched off, which leaves two active out of three and one behind the link.
        const QList<ValueMap> smart{promo("Fidèle", true, true, std::nullopt, 30),
                                    promo("Absente", false, true, std::nullopt, 20),
                                    promo("Manuelle", true, false, std::nullopt, 10)};
        QTest::newRow("smart group shown")
            << true << smart << QStringList{"2", "3", "Voir inactives (1)", "Fidèle", "Manuelle", "<hidden>"};
        // Same documents as the row above with the setting off. The smart group disappears, yet
        // the counters still include its promotions: 2, 3 and 1 are unchanged.
        QTest::newRow("smart promotions off")
            << false << smart << QStringList{"2", "3", "Voir inactives (1)", "<hidden>", "Manuelle", "<hidden>"};
        // Only smart promotions while they are off: neither a group nor the empty state.
        QTest::newRow("only smart, off") << false << QList<ValueMap>{promo("Fidèle", true, true, std::nullopt, 30)}
                                         << QStringList{"1", "1", "<none>", "<hidden>", "<hidden>", "<hidden>"};
    }

    // Loads one row's documents for a new sign-in and compares six displayed values with the
    // expected strings, in the order given beside that column.
    void counters()
    {
        QFETCH(bool, smartOn);
        QFETCH(QList<ValueMap>, promotions);
        QFETCH(QStringList, expected);
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("aiPromosEnabled"), smartOn}});
        // Works on a copy because the salon id is known only after sign-in, while the table is
        // built before it.
        for (ValueMap promotion : promotions) {
            promotion.insert(QStringLiteral("salonId"), salonId);
            m_fixture->backend().put(QStringLiteral("promotions/") + uniqueName(QStringLiteral("promo")), promotion);
        }
        show();
        QTRY_VERIFY(m_window->waitFor(QStringLiteral("promotionsContent")));
        // The total is the value that is polled. It reaches its number when the stored promotions
        // have arrived, so the values after it are compared at once.
        QTRY_COMPARE(label(&m_window->window(), QStringLiteral("promotionsTotalPillValue")), expected.at(1));
        QCOMPARE(label(&m_window->window(), QStringLiteral("promotionsActivePillValue")), expected.at(0));
        auto *link = visibleChild<QPushButton>(&m_window->window(), QStringLiteral("promotionsInactiveLink"));
        QCOMPARE(link ? link->text() : QStringLiteral("<none>"), expected.at(2));
        // Titles are joined with commas so that one string covers both which cards are shown and
        // their order. A group that is not visible gives the same marker as a label.
        const auto group = [this](const QString &key) {
            auto *section =
                visibleChild<PromoGroupSection>(&m_window->window(), QStringLiteral("promotionsGroup_") + key);
            return section ? titlesIn(section).join(QLatin1Char(',')) : QStringLiteral("<hidden>");
        };
        QCOMPARE(group(QStringLiteral("ai")), expected.at(3));
        QCOMPARE(group(QStringLiteral("manual")), expected.at(4));
        QCOMPARE(label(&m_window->window(), QStringLiteral("promotionsEmptyText")), expected.at(5));
    }

    // Shows the inactive promotions through the link, then folds and unfolds the group by its
    // header.
    void showInactiveAndFold()
    {
        const QString salonId = m_fixture->signInOwner();
        for (const ValueMap &promotion :
             {promo("Active", true, false, std::nullopt, 10), promo("Éteinte", false, false, std::nullopt, 20),
              promo("Expirée", true, false, -1, 30)})
            put(salonId, promotion);
        show();
        QPushButton *link = m_window->waitFor<QPushButton>(QStringLiteral("promotionsInactiveLink"));
        QTRY_COMPARE(link->text(), QStringLiteral("Voir inactives (2)"));
        click(link);
        // The same button now offers the opposite action, so its pointer stays in use and only the
        // text is checked.
        QTRY_COMPARE(link->text(), QStringLiteral("Masquer inactives"));
        auto *manual = visibleChild<PromoGroupSection>(&m_window->window(), QStringLiteral("promotionsGroup_manual"));
        // The creation ages are 10, 20 and 30 seconds, so the expected order is the newest first.
        QCOMPARE(titlesIn(manual), (QStringList{"Active", "Éteinte", "Expirée"}));
        QCOMPARE(label(manual, QStringLiteral("groupCount")), QStringLiteral("3"));
        click(visibleChild<QWidget>(manual, QStringLiteral("promotionsGroup_manualHeader")));
        // isHidden() reports the grid's own hidden state, whatever its parents are doing, which is
        // what folding has to change.
        QTRY_VERIFY(manual->grid()->isHidden());
        click(visibleChild<QWidget>(manual, QStringLiteral("promotionsGroup_manualHeader")));
        QTRY_VERIFY(!manual->grid()->isHidden());
    }

    // Uses one promotion that ends in an hour and one that ended an hour ago, then acts on their
    // cards and follows the result in the stored documents.
    void switchAndDeleteFromTheCard()
    {
        const QString salonId = m_fixture->signInOwner();
        const QString live = put(salonId, promo("Active", true, false, 3600, 10));
        const QString expired = put(salonId, promo("Expirée", true, false, -3600, 30));
        show();
        // Inactive promotions have to be shown first, otherwise the expired one would have no card
        // and row 1 would not exist.
        click(m_window->waitFor<QPushButton>(QStringLiteral("promotionsInactiveLink")));
        PromoGroupSection *manual = nullptr;
        QTRY_VERIFY(
            (manual = visibleChild<PromoGroupSection>(&m_window->window(), QStringLiteral("promotionsGroup_manual"))));
        QTRY_COMPARE(titlesIn(manual), (QStringList{"Active", "Expirée"}));

        // An expired promotion has no switch.
        clickCard(manual, 1, &PromotionCardDelegate::switchRect);
        settle();
        QCOMPARE(stored(expired).value(QStringLiteral("isActive")), Value(true));

        clickCard(manual, 0, &PromotionCardDelegate::switchRect);
        QTRY_COMPARE(stored(live).value(QStringLiteral("isActive")), Value(false));

        // Row 1 is still the expired card. The promotion just switched off stays listed in row 0
        // because inactive ones are shown.
        clickCard(manual, 1, &PromotionCardDelegate::deleteRect);
        QTRY_VERIFY(openDialog(QStringLiteral("confirmDialog")));
        QCOMPARE(inDialog<QLabel>(QStringLiteral("confirmDialog"), QStringLiteral("confirmDialogText"))->text(),
                 QStringLiteral("Elle ne sera plus visible par les clients."));
        // Cancelling must leave the document in place; the same dialog is then opened again to
        // confirm.
        click(inDialog<QPushButton>(QStringLiteral("confirmDialog"), QStringLiteral("confirmDialogCancel")));
        QTRY_VERIFY(!openDialog(QStringLiteral("confirmDialog")));
        QVERIFY(!stored(expired).isEmpty());
        clickCard(manual, 1, &PromotionCardDelegate::deleteRect);
        QTRY_VERIFY(openDialog(QStringLiteral("confirmDialog")));
        click(inDialog<QPushButton>(QStringLiteral("confirmDialog"), QStringLiteral("confirmDialogConfirm")));
        // A deleted document reads back as an empty map, so emptiness stands for removal here.
        QTRY_VERIFY(stored(expired).isEmpty());
        QTRY_COMPARE(titlesIn(manual), QStringList{"Active"});
    }

    // A refused write has to be reported in the window's message, and the stored promotion has to
    // stay switched on.
    void failedSwitchIsShown()
    {
        const QString salonId = m_fixture->signInOwner();
        const QString live = put(salonId, promo("Active", true, false, std::nullopt, 30));
        show();
        PromoGroupSection *manual = nullptr;
        QTRY_VERIFY(
            (manual = visibleChild<PromoGroupSection>(&m_window->window(), QStringLiteral("promotionsGroup_manual"))));
        QTRY_COMPARE(titlesIn(manual), QStringList{"Active"});
        // Set once the card is on the page, so the failure meets the switch and not the
        // preparation of the test.
        m_fixture->writes().failWritesTo(QStringLiteral("promotions/"));
        clickCard(manual, 0, &PromotionCardDelegate::switchRect);
        QTRY_VERIFY(m_window->message().startsWith(QStringLiteral("Erreur: ")));
        QCOMPARE(stored(live).value(QStringLiteral("isActive")), Value(true));
    }

    // The title is stored as the number 5 instead of text, which the page cannot read as a
    // promotion. The error then takes the place of the content and of the loyalty card.
    void failedQueryShowsTheError()
    {
        const QString salonId = m_fixture->signInOwner();
        ValueMap broken = promo("Cassée", true, false, std::nullopt, 30);
        broken.insert(QStringLiteral("title"), qint64(5));
        put(salonId, broken);
        show();
        QLabel *error = nullptr;
        QTRY_VERIFY((error = m_window->waitFor<QLabel>(QStringLiteral("promotionsError"))));
        QVERIFY(error->text().startsWith(QStringLiteral("Erreur: ")));
        QVERIFY(!visibleChild<QWidget>(&m_window->window(), QStringLiteral("promotionsContent")));
        QVERIFY(!visibleChild<QWidget>(&m_window->window(), QStringLiteral("loyaltyCard")));
    }

private:
    // expiresIn counts seconds from the pinned time: 3600 is an hour ahead, -1 has just expired,
    // and no value leaves the field out so that the promotion does not expire. createdSecondsAgo
    // counts backwards, so a larger number means an older promotion. The salon id is left for the
    // caller to add.
    static ValueMap promo(const QString &title, bool active, bool generated, std::optional<qint64> expiresIn,
                          qint64 createdSecondsAgo)
    {
        ValueMap promotion{{QStringLiteral("title"), title},
                           {QStringLiteral("type"), QStringLiteral("percent")},
                           {QStringLiteral("discountPercent"), 15.0},
                           {QStringLiteral("isActive"), active},
                           {QStringLiteral("isAiGenerated"), generated},
                           {QStringLiteral("createdAt"), at(-createdSecondsAgo)}};
        if (expiresIn)
            promotion.insert(QStringLiteral("expiresAt"), at(*expiresIn));
        return promotion;
    }

    // Takes the map by value so the salon id can be added without touching the caller's copy. The
    // returned id is the one stored() expects.
    QString put(const QString &salonId, ValueMap promotion)
    {
        const QString id = uniqueName(QStringLiteral("promo"));
        promotion.insert(QStringLiteral("salonId"), salonId);
        m_fixture->backend().put(QStringLiteral("promotions/") + id, promotion);
        return id;
    }

    // Waits for a fresh read from the backend, so the result shows what was really written and not
    // what the page displays.
    ValueMap stored(const QString &id) const
    {
        return test::await(m_fixture->backend().database().doc(QStringLiteral("promotions/") + id).get()).data();
    }

    // The caller passes the delegate function that gives the rectangle of the wanted part, such as
    // the switch or the delete button. It receives the cell and the layout direction, so the point
    // is right in mirrored layouts too. visualRect() works in viewport coordinates, hence the
    // click on the viewport. The row must exist and be laid out, or the cell is invalid.
    static void clickCard(PromoGroupSection *group, int row, QRect (*part)(const QRect &, Qt::LayoutDirection))
    {
        PromotionGrid *grid = group->grid();
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        QVERIFY(cell.isValid());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, part(cell, grid->layoutDirection()).center());
    }

    // Called after sign-in and after the documents are stored, so the page opens on a complete
    // set.
    void show() { m_window->setPage(new PromotionsScreen(*m_container)); }

    // Reverse destruction drops the window first, then the container its page was built on, then
    // the fixture.
    std::unique_ptr<CatalogueFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<PageWindow> m_window;
};

QTEST_MAIN(PromotionsPageTest)
#include "promotions_page_test.moc"
