/*
 * Clicks a priority arrow on one of two pages that are open at once, then checks the list saved on
 * the service and the rows shown by both pages. For each table row the test signs in an owner with
 * one service, adds three members and opens both pages on one state container. The fixture lives
 * for the whole run, while the container and the two windows are made again by openBoth for each
 * row and dropped by cleanup.
 */
#include "catalogue/catalogue_fixture.h"

#include "platform/state/cells.h"
#include "screens/services_packs/services_packs_screen.h"
#include "screens/team/team_screen.h"
#include "services/app_localizations.h"
#include "theme/app_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// Gives the names in the order of the card's child objects. A null card gives an empty list, so a
// card that is not there yet shows as a mismatch to retry rather than a crash inside the polling
// macros.
QStringList rowNames(QWidget *card)
{
    QStringList names;
    if (!card)
        return names;
    for (QLabel *name : card->findChildren<QLabel *>(QStringLiteral("priorityMemberName")))
        names.append(name->text());
    return names;
}

} // namespace

// The team page's view by service and the services page's priority tab read one stored order:
// after a move on either, both show the order the assignment uses.
class PriorityPagesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        AppLocalizations::setCurrent(nullptr);
        m_fixture = std::make_unique<CatalogueFixture>();
    }

    // Runs after each data row, not just once. The windows go before the container their pages
    // were built on, and sign-out comes when no page is left to react to it.
    void cleanup()
    {
        m_team.reset();
        m_services.reset();
        m_container.reset();
        m_fixture->signOut();
        settle();
    }

    void bothPagesAgreeAfterAMove_data()
    {
        QTest::addColumn<ValueList>("stored");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<ValueList>("written");
        QTest::newRow("team page, nothing stored")
            << ValueList{} << "team"
            << "priorityDown_0" << QStringList{"Hind", "Amal", "Zoé"} << ValueList{"Hind", "Amal", "Zoé"};
        // Same move as the row above, but the services page saves member identifiers where the
        // team page saves names: Hind, Amal, Zoé becomes m2, m1, m3.
        QTest::newRow("services page, nothing stored")
            << ValueList{} << "services"
            << "priorityDown_0" << QStringList{"Hind", "Amal", "Zoé"} << ValueList{"m2", "m1", "m3"};
        // The stored identifiers read Zoé, Amal, Hind; moving row 2 up swaps the last two, and the
        // team page rewrites the whole list as names.
        QTest::newRow("team page over identifiers")
            << ValueList{"m3", "m1", "m2"} << "team"
            << "priorityUp_2" << QStringList{"Zoé", "Hind", "Amal"} << ValueList{"Zoé", "Hind", "Amal"};
        QTest::newRow("services page over names")
            << ValueList{"Zoé", "Amal", "Hind"} << "services"
            << "priorityUp_1" << QStringList{"Amal", "Zoé", "Hind"} << ValueList{"m1", "m3", "m2"};
        // Nora matches no member, so she has no row and index 0 is Hind (m2). Amal and Zoé, absent
        // from the list, follow her. Moving Hind down gives Amal, Hind, Zoé, and the saved list
        // still starts with Nora.
        QTest::newRow("an unknown entry keeps its place")
            << ValueList{"Nora", "m2"} << "services"
            << "priorityDown_0" << QStringList{"Amal", "Hind", "Zoé"} << ValueList{"Nora", "m1", "m2", "m3"};
    }
    void bothPagesAgreeAfterAMove()
    {
        QFETCH(ValueList, stored);
        QFETCH(QString, page);
        QFETCH(QString, button);
        QFETCH(QStringList, shown);
        QFETCH(ValueList, written);
        ValueMap coupe{{QStringLiteral("name"), QStringLiteral("Coupe")},
                       {QStringLiteral("assignedMembers"), ValueList{"Amal", "Hind", "Zoé"}}};
        // Rows with nothing stored leave the key out altogether, so they cover a missing field and
        // not an empty list.
        if (!stored.isEmpty())
            coupe.insert(QStringLiteral("memberPriority"), stored);
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("services"), ValueList{coupe}}});
        m_fixture->addMember(salonId, QStringLiteral("m1"), QStringLiteral("Amal"), {"Coupe"});
        m_fixture->addMember(salonId, QStringLiteral("m2"), QStringLiteral("Hind"), {"Coupe"});
        m_fixture->addMember(salonId, QStringLiteral("m3"), QStringLiteral("Zoé"), {"Coupe"});
        openBoth();
        QWidget *teamCard = nullptr;
        QWidget *servicesCard = nullptr;
        // The assignment sits inside the macro because the expression is evaluated again on every
        // try, which leaves the found card in the pointer.
        QTRY_VERIFY((teamCard = m_team->waitFor(QStringLiteral("priorityCard_0"))));
        QTRY_VERIFY((servicesCard = m_services->waitFor(QStringLiteral("priorityCard_0"))));
        QTRY_COMPARE(rowNames(teamCard), rowNames(servicesCard));

        QWidget *card = page == QLatin1String("team") ? teamCard : servicesCard;
        auto *arrow = card->findChild<QAbstractButton *>(button);
        QVERIFY(arrow);
        click(arrow);
        QTRY_COMPARE(m_fixture->storedList(salonId, QStringLiteral("services"))
                         .at(0)
                         .toMap()
                         .value(QStringLiteral("memberPriority")),
                     Value(written));
        // The card is looked up again on every try, so the check does not depend on the pointer
        // taken before the move.
        QTRY_COMPARE(rowNames(m_team->waitFor(QStringLiteral("priorityCard_0"))), shown);
        QTRY_COMPARE(rowNames(m_services->waitFor(QStringLiteral("priorityCard_0"))), shown);
    }

private:
    void openBoth()
    {
        m_container = std::make_unique<state::Container>();
        m_services = std::make_unique<PageWindow>();
        m_services->setPage(new ServicesPacksScreen(*m_container));
        QTabBar *tabs = m_services->waitFor<QTabBar>(QStringLiteral("servicesTabs"));
        QVERIFY(tabs);
        tabs->setCurrentIndex(2);
        m_team = std::make_unique<PageWindow>();
        m_team->setPage(new TeamScreen(*m_container));
        // The team page needs this chip pressed before the test can wait for its priority cards.
        auto *byService = m_team->waitFor<QAbstractButton>(QStringLiteral("teamByServiceChip"));
        QVERIFY(byService);
        click(byService);
    }

    // Declared so that default destruction, which runs in reverse, matches cleanup: windows, then
    // container, then fixture.
    std::unique_ptr<CatalogueFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<PageWindow> m_services;
    std::unique_ptr<PageWindow> m_team;
};

QTEST_MAIN(PriorityPagesTest)
#include "priority_pages_test.moc"
