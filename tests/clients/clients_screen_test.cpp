/*
 * Tests the clients page from the inside out: how summaries are picked, searched and sorted, how
 * dates and columns are worked out, and then the whole screen in a window over a seeded salon. The
 * clock is set to kNow before each test and put back after it, so ages and periods count from
 * there. Screen tests sign in, store summaries and call open(); they then read rows from the
 * table's model and, for blocked clients, from the salon document as well. The fixture lives for
 * the whole run, the container and window for one test.
 */
#include "dashboard/dashboard_fixture.h"
#include "shell/shell_fixture.h"

#include "platform/settings/url_launcher.h"
#include "platform/state/cells.h"
#include "platform/ui/transient_message.h"
#include "providers/owner_providers.h"
#include "screens/clients/blacklist_view.h"
#include "screens/clients/client_columns.h"
#include "screens/clients/client_detail.h"
#include "screens/clients/client_row_delegate.h"
#include "screens/clients/client_rows.h"
#include "screens/clients/client_table_model.h"
#include "screens/clients/clients_screen.h"
#include "screens/clients/relative_date.h"
#include "support/await_task.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

Q_DECLARE_METATYPE(ClientsTab)
Q_DECLARE_METATYPE(ClientSort)

namespace {

// Thursday June 12, 2025, 09:00 in New York (the computer's zone in this test).
const QDateTime kNow(QDate(2025, 6, 12), QTime(13, 0), QTimeZone::utc());

// A summary made directly in memory, for the tests that need no salon. daysAgo counts back from
// kNow; the fields not set here, firstVisit and servicesCount among them, keep their defaults
// until a test fills them.
ClientSummaryModel summary(const QString &id, const QString &type, const QString &name, const QString &phone,
                           double total, qint64 visits, int daysAgo)
{
    ClientSummaryModel s;
    s.id = id;
    s.type = type;
    s.clientName = name;
    s.clientPhone = phone;
    s.totalSpent = total;
    s.visitCount = visits;
    s.lastVisit = Timestamp::fromDateTime(kNow.addDays(-daysAgo));
    return s;
}

// Reduces the row pointers to ids at once, so nothing holds on to them when the list changes, and
// a failed comparison prints readable ids.
QStringList ids(const QList<const ClientSummaryModel *> &rows)
{
    QStringList result;
    for (const ClientSummaryModel *row : rows)
        result.append(row->id);
    return result;
}

// A missing label yields a text that names it, so the comparison fails with that name instead of
// the test ending on a null pointer.
QString labelText(const QWidget *root, const QString &name)
{
    auto *label = shownChild<QLabel>(root, name);
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

// A button that is missing fails the test by name. QVERIFY2 returns from this helper only, so the
// caller goes on to its next line.
void click(const QWidget *root, const QString &name)
{
    auto *button = shownChild<QAbstractButton>(root, name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// The stored counterpart of summary(), with the fields as the document holds them. firstVisit is
// set ten days before the last visit, and each client has two visits, so lists made from these
// differ by total, date and name but not by visits.
ValueMap summaryDoc(const QString &name, const QString &phone, double total, int daysAgo,
                    const QString &type = QStringLiteral("registered"))
{
    return {{QStringLiteral("type"), type},
            {QStringLiteral("clientName"), name},
            {QStringLiteral("clientPhone"), phone},
            {QStringLiteral("lastVisit"), Timestamp::fromDateTime(kNow.addDays(-daysAgo))},
            {QStringLiteral("firstVisit"), Timestamp::fromDateTime(kNow.addDays(-daysAgo - 10))},
            {QStringLiteral("visitCount"), qint64(2)},
            {QStringLiteral("totalSpent"), total}};
}

} // namespace

class ClientsScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
    }

    void init() { ProviderFixture::setNow(kNow); }

    // The window goes first because its screen works on the container. The opener is taken back
    // because rowClicks() installs one that refers to a local list, gone by now. Some tests never
    // sign in, so signing out is done only when there is a user.
    void cleanup()
    {
        m_window.reset();
        m_container.reset();
        settings::UrlLauncher::setOpener({});
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        ProviderFixture::restoreClock();
        settle();
    }

    // Columns are the tab, the sort, the search text and the ids expected, written as one string
    // and split at its spaces. The clients a to e are those built in rows().
    void rows_data()
    {
        QTest::addColumn<ClientsTab>("tab");
        QTest::addColumn<ClientSort>("sort");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        const auto list = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
        // Largest first: 300, 200, 150, 100. d is a walk-in and so missing from the rows of this
        // tab.
        QTest::newRow("app by revenue") << ClientsTab::App << ClientSort::Revenue << QString() << list("b c e a");
        QTest::newRow("app by visits") << ClientsTab::App << ClientSort::Visits << QString() << list("c e a b");
        QTest::newRow("app by last visit") << ClientsTab::App << ClientSort::Recent << QString() << list("a c e b");
        // Case folded, no collation: "élodie" after "zoé"; equal names keep the list's order.
        QTest::newRow("app by name") << ClientsTab::App << ClientSort::Name << QString() << list("c e a b");
        // Only the exact type "walk-in" counts: c has an empty type and e has "Walk-in" with a
        // capital, and both are listed as app clients.
        QTest::newRow("walk-ins") << ClientsTab::WalkIn << ClientSort::Revenue << QString() << list("d");
        QTest::newRow("search in names, any case")
            << ClientsTab::App << ClientSort::Revenue << QStringLiteral("ALI") << list("c e");
        // The text is looked for in the phone as it is written, spaces included: "600 11" is part
        // of "+212 600 11 22 33", while "60011" in the next row is not.
        QTest::newRow("search in phones as stored")
            << ClientsTab::App << ClientSort::Revenue << QStringLiteral("600 11") << list("a");
        QTest::newRow("phone without its spaces")
            << ClientsTab::App << ClientSort::Revenue << QStringLiteral("60011") << QStringList();
        // The search text is not trimmed. A space is found in b's name and in a's phone, and the
        // two keep the order by revenue, 300 before 100.
        QTest::newRow("a lone space") << ClientsTab::App << ClientSort::Revenue << QStringLiteral(" ") << list("b a");
        QTest::newRow("blacklist has no rows")
            << ClientsTab::Blacklist << ClientSort::Revenue << QString() << QStringList();
    }

    void rows()
    {
        QFETCH(ClientsTab, tab);
        QFETCH(ClientSort, sort);
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        ClientDirectory directory;
        directory.setSummaries({
            summary(QStringLiteral("a"), QStringLiteral("registered"), QStringLiteral("Zoé"),
                    QStringLiteral("+212 600 11 22 33"), 100, 2, 1),
            summary(QStringLiteral("b"), QStringLiteral("registered"), QStringLiteral("élodie Naciri"),
                    QStringLiteral("0611"), 300, 1, 9),
            summary(QStringLiteral("c"), QString(), QStringLiteral("alice"), QStringLiteral("0622"), 200, 5, 2),
            summary(QStringLiteral("d"), QStringLiteral("walk-in"), QStringLiteral("Bob"), QString(), 50, 1, 3),
            summary(QStringLiteral("e"), QStringLiteral("Walk-in"), QStringLiteral("ALICE"), QString(), 150, 3, 4),
        });
        QCOMPARE(ids(directory.rows(tab, sort, search)), expected);
    }

    // The lower-cased names of a search or a sort by name are those of the list in force.
    void searchAndNameSortFollowANewList()
    {
        ClientDirectory directory;
        directory.setSummaries({summary(QStringLiteral("a"), {}, QStringLiteral("Zineb"), {}, 1, 1, 1),
                                summary(QStringLiteral("b"), {}, QStringLiteral("Amal"), {}, 2, 1, 1)});
        QCOMPARE(ids(directory.rows(ClientsTab::App, ClientSort::Name, QString())), (QStringList{"b", "a"}));
        QCOMPARE(ids(directory.rows(ClientsTab::App, ClientSort::Revenue, QStringLiteral("zin"))), QStringList{"a"});
        // As long as the first list, so names left over from it would still fit by position: "zin"
        // would then find c where "Zineb" used to be.
        directory.setSummaries(
            {summary(QStringLiteral("c"), {}, QStringLiteral("Yasmine"), QStringLiteral("0611"), 1, 1, 1),
             summary(QStringLiteral("d"), {}, QStringLiteral("Btissam"), QStringLiteral("0622"), 2, 1, 1)});
        QCOMPARE(ids(directory.rows(ClientsTab::App, ClientSort::Revenue, QStringLiteral("zin"))), QStringList());
        QCOMPARE(ids(directory.rows(ClientsTab::App, ClientSort::Revenue, QStringLiteral("YAS"))), QStringList{"c"});
        QCOMPARE(ids(directory.rows(ClientsTab::App, ClientSort::Name, QString())), (QStringList{"d", "c"}));
    }

    // Ages count in full spans of 24 hours, not in calendar days: 23 hours before 09:00 is 10:00
    // the day before, yet still "Aujourd'hui"; 25 and 47 hours both hold one full day.
    void relativeDates_data()
    {
        QTest::addColumn<qint64>("hoursAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("23 hours, across midnight") << qint64(23) << QStringLiteral("Aujourd'hui");
        QTest::newRow("25 hours") << qint64(25) << QStringLiteral("Hier");
        QTest::newRow("47 hours") << qint64(47) << QStringLiteral("Hier");
        QTest::newRow("6 days") << qint64(6 * 24) << QStringLiteral("Il y a 6 jours");
        // Weeks are whole weeks: 7 / 7 gives 1 and 29 / 7 gives 4. From 30 days on the date itself
        // is shown.
        QTest::newRow("7 days") << qint64(7 * 24) << QStringLiteral("Il y a 1 sem.");
        QTest::newRow("29 days") << qint64(29 * 24) << QStringLiteral("Il y a 4 sem.");
        // The local day: 13:00 UTC is 09:00 in New York, 30 days back.
        QTest::newRow("30 days") << qint64(30 * 24) << QStringLiteral("13/05/2025");
        QTest::newRow("in 10 hours") << qint64(-10) << QStringLiteral("Aujourd'hui");
        QTest::newRow("in two days") << qint64(-48) << QStringLiteral("14/06/2025");
    }

    void relativeDates()
    {
        QFETCH(qint64, hoursAgo);
        QFETCH(QString, expected);
        QCOMPARE(relativeDateText(Timestamp::fromDateTime(kNow.addSecs(-hoursAgo * 3600)), kNow), expected);
    }

    void columnsFillTheRowAndMirror()
    {
        const QRect row(0, 0, 900, 56);
        const QList<QRect> ltr = clientColumns(row, Qt::LeftToRight);
        const QList<QRect> rtl = clientColumns(row, Qt::RightToLeft);
        QCOMPARE(ltr.size(), kClientColumnCount);
        QCOMPARE(ltr.first().left(), kClientRowPadding);
        // QRect::right() is the last pixel inside, 899 for this row, so no extra 1 is taken off
        // here, and neighbours below differ by 1.
        QCOMPARE(ltr.last().right(), row.right() - kClientRowPadding);
        for (int i = 1; i < ltr.size(); ++i)
            QCOMPARE(ltr.at(i).left(), ltr.at(i - 1).right() + 1);
        // Mirroring swaps the distances to the two edges: a column that ends at 115 from left to
        // right starts at 899 - 115 = 784 from right to left. It holds as written because the row
        // starts at 0.
        for (int i = 0; i < ltr.size(); ++i)
            QCOMPARE(rtl.at(i).left(), row.right() - ltr.at(i).right());
        // A narrow table keeps the phone and the total whole and narrows the name first.
        const QList<QRect> narrow = clientColumns(QRect(0, 0, 620, 56), Qt::LeftToRight);
        QVERIFY(narrow.at(int(ClientColumn::Phone)).width() >= 124);
        QVERIFY(narrow.at(int(ClientColumn::Total)).width() >= 104);
        // A last visit shown as a date stays whole, its cell padding of 6 on each side left.
        const int date = QFontMetrics(AppFonts::text(14)).horizontalAdvance(QStringLiteral("05/06/2025"));
        QVERIFY2(narrow.at(int(ClientColumn::LastVisit)).width() - 12 >= date, qPrintable(QString::number(date)));
    }

    void tabsSearchAndCount()
    {
        const QString salonId = m_fixture->signInOwner();
        putSummary(salonId, QStringLiteral("c1"), summaryDoc(QStringLiteral("Meryem"), QStringLiteral("0611"), 300, 2));
        putSummary(salonId, QStringLiteral("c2"), summaryDoc(QStringLiteral("Houda"), QString(), 100, 4));
        putSummary(salonId, QStringLiteral("w1"),
                   summaryDoc(QStringLiteral("Aïcha"), QStringLiteral("0622"), 80, 1, QStringLiteral("walk-in")));
        // Out of the last six months: only under "Tous".
        putSummary(salonId, QStringLiteral("c3"), summaryDoc(QStringLiteral("Nawal"), QString(), 900, 250));
        ClientsScreen *screen = open();
        // Highest total first with nothing chosen yet: 300, then 100. The walk-in is on the other
        // tab and not in the count either.
        QTRY_COMPARE(tableIds(), (QStringList{QStringLiteral("c1"), QStringLiteral("c2")}));
        QCOMPARE(labelText(screen, QStringLiteral("clientsCount")), QStringLiteral("2 client(s) au total"));

        click(screen, QStringLiteral("clientsPeriodAll"));
        // The visit of 250 days ago comes in, and with 900 it goes to the top. The list is polled
        // because changing the period loads another one; the tab change after it only picks from
        // the loaded list and is checked at once.
        QTRY_COMPARE(tableIds(), (QStringList{QStringLiteral("c3"), QStringLiteral("c1"), QStringLiteral("c2")}));
        click(screen, QStringLiteral("clientsTabWalkin"));
        QCOMPARE(tableIds(), QStringList{QStringLiteral("w1")});

        auto *search = shownChild<QLineEdit>(screen, QStringLiteral("clientsSearchField"));
        QTest::keyClicks(search, QStringLiteral("zz"));
        QCOMPARE(labelText(screen, QStringLiteral("clientsEmptyText")), QStringLiteral("Aucun client trouvé"));
        QCOMPARE(labelText(screen, QStringLiteral("clientsCount")), QStringLiteral("0 client(s) au total"));
        search->clear();
        QCOMPARE(tableIds(), QStringList{QStringLiteral("w1")});
    }

    // A new emission of the period's list changes the rows where the owner is; another period's
    // list is another table, shown from its top.
    void tablePlaceAcrossListsAndPeriods()
    {
        const QString salonId = m_fixture->signInOwner();
        // Clients c0 to c39 have totals 0 to 390 and visits 1 to 40 days ago, all inside the first
        // period; the one added after them is outside it.
        for (int i = 0; i < 40; ++i)
            putSummary(salonId, QStringLiteral("c%1").arg(i),
                       summaryDoc(QStringLiteral("Cliente %1").arg(i), QString(), 10 * i, 1 + i));
        putSummary(salonId, QStringLiteral("old"), summaryDoc(QStringLiteral("Nawal"), QString(), 5, 250));
        ClientsScreen *screen = open();
        QTRY_COMPARE(tableIds().size(), 40);
        QScrollBar *bar = table()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        const int place = bar->value();

        // A total of 1000 puts the new client above all the others, the case where rows shift
        // under the owner; the bar must keep its value all the same.
        putSummary(salonId, QStringLiteral("new"), summaryDoc(QStringLiteral("Amine"), QString(), 1000, 1));
        QTRY_COMPARE(tableIds().size(), 41);
        QCOMPARE(tableIds().first(), QStringLiteral("new"));
        QCOMPARE(bar->value(), place);

        click(screen, QStringLiteral("clientsPeriodAll"));
        QTRY_COMPARE(tableIds().size(), 42);
        QCOMPARE(bar->value(), 0);
    }

    // Blocking a client changes the salon document, which reloads the client list: the tab, the
    // sort and the search stay as the owner left them.
    void choicesSurviveAReload()
    {
        const QString salonId = m_fixture->signInOwner();
        putSummary(salonId, QStringLiteral("c1"), summaryDoc(QStringLiteral("Meryem"), QStringLiteral("0611"), 300, 2));
        putSummary(salonId, QStringLiteral("c2"), summaryDoc(QStringLiteral("Asmae"), QStringLiteral("0622"), 100, 4));
        putSummary(salonId, QStringLiteral("c3"), summaryDoc(QStringLiteral("Zineb"), QStringLiteral("0633"), 200, 4));
        ClientsScreen *screen = open();
        QTRY_COMPARE(tableIds().size(), 3);
        auto *sort = shownChild<QComboBox>(screen, QStringLiteral("clientsSortMenu"));
        // setCurrentIndex() alone does not emit activated(), which Qt keeps for a choice made by
        // the user, so the test emits it. Entry 3 is the sort by name, as checked further down.
        sort->setCurrentIndex(3);
        Q_EMIT sort->activated(3);
        // All three names contain an e, so the search hides nobody and the order alone shows the
        // sort: Asmae, Meryem, Zineb.
        QTest::keyClicks(shownChild<QLineEdit>(screen, QStringLiteral("clientsSearchField")), QStringLiteral("e"));
        QCOMPARE(tableIds(), (QStringList{QStringLiteral("c2"), QStringLiteral("c1"), QStringLiteral("c3")}));

        m_fixture->backend().patch(QStringLiteral("salons/") + salonId,
                                   {{QStringLiteral("name"), QStringLiteral("Nour")}});
        // Amine shows that the reloaded list has arrived, and where it stands shows that the sort
        // held: before Asmae by name, whereas by revenue its 50 would put it last.
        putSummary(salonId, QStringLiteral("c4"), summaryDoc(QStringLiteral("Amine"), QString(), 50, 1));
        QTRY_COMPARE(
            tableIds(),
            (QStringList{QStringLiteral("c4"), QStringLiteral("c2"), QStringLiteral("c1"), QStringLiteral("c3")}));
        QCOMPARE(screen->sort(), ClientSort::Name);
        QCOMPARE(shownChild<QLineEdit>(screen, QStringLiteral("clientsSearchField"))->text(), QStringLiteral("e"));

        click(screen, QStringLiteral("clientsTabBlacklist"));
        blockNumber(QStringLiteral("Sara"), QStringLiteral(" 0655 "));
        QTRY_COMPARE(blacklistModel()->rowCount(), 1);
        settle();
        QTest::qWait(100);
        QCOMPARE(screen->tab(), ClientsTab::Blacklist);
        QVERIFY(shownChild<QWidget>(screen, QStringLiteral("blacklistView")));
    }

    void blacklistRoundTrip()
    {
        // One entry written elsewhere: no name, a timestamp with microseconds, a key of its own.
        const ValueMap foreign{{QStringLiteral("phone"), QStringLiteral("0600")},
                               {QStringLiteral("blockedAt"), Timestamp{1749000000, 123456000}},
                               {QStringLiteral("reason"), QStringLiteral("no-show")}};
        const QString salonId = m_fixture->signInOwner({{QStringLiteral("blacklist"), ValueList{foreign}}});
        ClientsScreen *screen = open();
        QTRY_VERIFY(shownChild<QAbstractButton>(screen, QStringLiteral("clientsTabBlacklist")));
        click(screen, QStringLiteral("clientsTabBlacklist"));
        QTRY_COMPARE(blacklistModel()->rowCount(), 1);
        // The entry has no name of its own, and the fallback is only for display: it is compared
        // unchanged in the store below.
        QCOMPARE(blacklistModel()->data(blacklistModel()->index(0)).toString(), QStringLiteral("Inconnu"));
        QCOMPARE(labelText(screen, QStringLiteral("blacklistCount")), QStringLiteral("1 client(s) bloqué(s)"));

        // A phone of blanks blocks nothing and leaves the dialog open.
        click(screen, QStringLiteral("blacklistAddButton"));
        QWidget *form = nullptr;
        QTRY_VERIFY((form = shownChild<QWidget>(m_window.get(), QStringLiteral("blockClientForm"))));
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("blockPhoneField")), QStringLiteral("   "));
        click(m_window.get(), QStringLiteral("blockConfirmButton"));
        // That nothing happens can't be polled for: the form is open at the first look anyway.
        // Hence a fixed wait.
        QTest::qWait(100);
        QVERIFY(shownChild<QWidget>(m_window.get(), QStringLiteral("blockClientForm")));
        click(m_window.get(), QStringLiteral("blockCancelButton"));
        QTRY_VERIFY(!shownChild<QWidget>(m_window.get(), QStringLiteral("blockClientForm")));

        // The same phone twice, the name left empty: two entries of their own.
        blockNumber(QString(), QStringLiteral("0611"));
        QTRY_COMPARE(blacklistModel()->rowCount(), 2);
        // A minute later, so the two entries for 0611 can be told apart by their time; equal
        // entries would hide which of them was removed.
        ProviderFixture::setNow(kNow.addSecs(60));
        blockNumber(QString(), QStringLiteral("0611"));
        QTRY_COMPARE(blacklistModel()->rowCount(), 3);
        const ValueList stored = storedBlacklist(salonId);
        // Here the fallback name is stored, beside the phone and one more field: three keys in
        // all.
        QCOMPARE(stored.at(1).toMap().value(QStringLiteral("name")), Value(QStringLiteral("Inconnu")));
        QCOMPARE(stored.at(1).toMap().value(QStringLiteral("phone")), Value(QStringLiteral("0611")));
        QCOMPARE(stored.at(1).toMap().keys().size(), 3);

        // Unblocking removes exactly that entry.
        unblockRow(1);
        QTRY_COMPARE(blacklistModel()->rowCount(), 2);
        // The entry written elsewhere must come back equal, with its microseconds and its reason
        // field, so unblocking may not rewrite the entries it keeps.
        QCOMPARE(storedBlacklist(salonId), (ValueList{foreign, stored.at(2)}));
        unblockRow(0);
        QTRY_COMPARE(storedBlacklist(salonId), ValueList{stored.at(2)});
    }

    void detail_data()
    {
        QTest::addColumn<qint64>("visits");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("average");
        // Without visits there is nothing to divide by, and the average is 0 in spite of the total
        // of 120.
        QTest::newRow("no visit") << qint64(0) << 120.0 << QStringLiteral("MAD") << QStringLiteral("0 MAD");
        // 100 / 3 is 33.33 and a bit; MAD is shown without decimals, the euro with two.
        QTest::newRow("no decimals") << qint64(3) << 100.0 << QStringLiteral("MAD") << QStringLiteral("33 MAD");
        QTest::newRow("two decimals") << qint64(3) << 100.0 << QStringLiteral("EUR") << QStringLiteral("33.33 €");
    }

    void detail()
    {
        QFETCH(qint64, visits);
        QFETCH(double, total);
        QFETCH(QString, currency);
        QFETCH(QString, average);
        // No name and no phone, so the detail must do without them: "?" for the initial, and
        // neither a phone line nor a WhatsApp button.
        ClientSummaryModel client =
            summary(QStringLiteral("c"), QStringLiteral("registered"), QString(), QString(), total, visits, 40);
        client.firstVisit = Timestamp::fromDateTime(kNow.addSecs(-3600));
        // Counts 0 to 6 in rising order. The detail must turn them round and stop after five, so
        // Service 1 is left out although it was used once.
        for (int i = 0; i < 7; ++i)
            client.servicesCount.append({QStringLiteral("Service %1").arg(i), qint64(i)});
        ClientDetail detail(client, currency);
        QCOMPARE(detail.findChild<QLabel *>(QStringLiteral("clientDetailInitial"))->text(), QStringLiteral("?"));
        QCOMPARE(detail.findChild<QWidget *>(QStringLiteral("clientDetailAverage"))
                     ->findChild<QLabel *>(QStringLiteral("detailStatValue"))
                     ->text(),
                 average);
        QVERIFY(!detail.findChild<QWidget *>(QStringLiteral("clientDetailWhatsapp")));
        QVERIFY(!detail.findChild<QWidget *>(QStringLiteral("clientDetailPhone")));
        QStringList names;
        for (QLabel *name : detail.findChildren<QLabel *>(QStringLiteral("clientDetailServiceName")))
            names.append(name->text());
        QCOMPARE(names, (QStringList{"Service 6", "Service 5", "Service 4", "Service 3", "Service 2"}));
        QCOMPARE(detail.findChildren<QLabel *>(QStringLiteral("clientDetailServiceCount")).first()->text(),
                 QStringLiteral("6x"));
        QCOMPARE(detail.findChild<QWidget *>(QStringLiteral("clientDetailFirstVisit"))
                     ->findChild<QLabel *>(QStringLiteral("detailStatValue"))
                     ->text(),
                 QStringLiteral("Aujourd'hui"));

        // A service counted 0 times is no service used, so the whole section is missing.
        client.servicesCount = {{QStringLiteral("Coupe"), 0}};
        ClientDetail unused(client, currency);
        QVERIFY(!unused.findChild<QWidget *>(QStringLiteral("clientDetailServices")));
    }

    // A row opens the client's detail; its WhatsApp button opens the chat with the phone's digits.
    void rowClicks()
    {
        const QString salonId = m_fixture->signInOwner();
        // Digits are kept in order: 212, 0, 6, 70 and 11 make 212067011; the plus sign, brackets,
        // dash and spaces go.
        putSummary(salonId, QStringLiteral("c1"),
                   summaryDoc(QStringLiteral("Meryem"), QStringLiteral("+212 (0)6-70 11"), 300, 2));
        putSummary(salonId, QStringLiteral("c2"), summaryDoc(QStringLiteral("Houda"), QString(), 100, 4));
        QList<QUrl> opened;
        settings::UrlLauncher::setOpener([&opened](const QUrl &url) {
            opened.append(url);
            return true;
        });
        open();
        QTRY_COMPARE(tableIds().size(), 2);
        QListView *view = table();
        const QRect first = view->visualRect(view->model()->index(0, 0));
        // The button is painted by the delegate and is no widget, so the click goes to the
        // viewport at the place the delegate itself computes for this row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          ClientRowDelegate::whatsappButton(first, view->layoutDirection()).center());
        QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://wa.me/212067011"))});
        QVERIFY(!shownChild<QWidget>(m_window.get(), QStringLiteral("clientDetail")));

        // No phone, no button: the click opens the detail.
        const QRect second = view->visualRect(view->model()->index(1, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          ClientRowDelegate::whatsappButton(second, view->layoutDirection()).center());
        QTRY_VERIFY(shownChild<QWidget>(m_window.get(), QStringLiteral("clientDetail")));
        QCOMPARE(labelText(m_window.get(), QStringLiteral("clientDetailName")), QStringLiteral("Houda"));
        QCOMPARE(opened.size(), 1);
    }

private:
    // Call it once in a test, after signing in: a second call would replace the container while
    // the earlier window still uses it. The window owns the screen returned.
    ClientsScreen *open()
    {
        m_container = std::make_unique<state::Container>();
        m_window = std::make_unique<QMainWindow>();
        auto *screen = new ClientsScreen(*m_container);
        m_window->setCentralWidget(screen);
        m_window->resize(1280, 800);
        m_window->show();
        return screen;
    }

    QListView *table() const { return m_window->findChild<QListView *>(QStringLiteral("clientsTable")); }

    // Reads the ids from the model in display order. The cast needs the view to hold a
    // ClientTableModel directly, with no proxy between.
    QStringList tableIds() const
    {
        auto *model = static_cast<ClientTableModel *>(table()->model());
        return ids(model->rows());
    }

    BlacklistModel *blacklistModel() const { return m_window->findChild<BlacklistView *>()->model(); }

    void putSummary(const QString &salonId, const QString &id, const ValueMap &data)
    {
        m_fixture->backend().put(QStringLiteral("salons/%1/clientSummaries/%2").arg(salonId, id), data);
    }

    // Returns once the form has closed, so it suits only a phone that the form accepts; a blank
    // one leaves it open and the last wait would fail. The new row may come later still, so
    // callers poll for it.
    void blockNumber(const QString &name, const QString &phone)
    {
        click(m_window.get(), QStringLiteral("blacklistAddButton"));
        QWidget *form = nullptr;
        QTRY_VERIFY((form = shownChild<QWidget>(m_window.get(), QStringLiteral("blockClientForm"))));
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("blockNameField")), name);
        QTest::keyClicks(form->findChild<QLineEdit *>(QStringLiteral("blockPhoneField")), phone);
        click(m_window.get(), QStringLiteral("blockConfirmButton"));
        QTRY_VERIFY(!shownChild<QWidget>(m_window.get(), QStringLiteral("blockClientForm")));
    }

    void unblockRow(int row)
    {
        auto *list = m_window->findChild<QListView *>(QStringLiteral("blacklistList"));
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          BlacklistDelegate::unblockButton(rect, list->layoutDirection()).center());
    }

    // Reads the document anew at each call, so it can stand inside QTRY_COMPARE.
    ValueList storedBlacklist(const QString &salonId) const
    {
        return test::await(m_fixture->backend().database().doc(QStringLiteral("salons/") + salonId).get())
            .get(QStringLiteral("blacklist"))
            .toList();
    }

    std::unique_ptr<DashboardFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<QMainWindow> m_window;
};

QTEST_MAIN(ClientsScreenTest)
#include "clients_screen_test.moc"
