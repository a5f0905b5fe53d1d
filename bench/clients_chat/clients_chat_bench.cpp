// Times the clients page and the chat on a durable embedded database: opening the clients page
// with 10,000 client summaries over two years (a quarter of them in its default six months), its
// period "Tous" and one search keystroke, each beside a salon
// of 100 summaries in the same store, with the longest gap between the ticks of a 5 ms timer;
// opening a chat of 5,000 messages and putting one older page on top. Each time runs until the
// rows are painted. Also the memory the two pages add.

#include "platform/auth/auth.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/auth/embedded/embedded_auth_backend.h"
#include "platform/auth/memory_credential_store.h"
#include "platform/cloud/database.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/write.h"
#include "platform/state/cells.h"
#include "platform/sync_wait.h"
#include "platform/ui/choice_chip.h"
#include "providers/auth_providers.h"
#include "providers/owner_providers.h"
#include "providers/periods.h"
#include "screens/clients/client_table_model.h"
#include "screens/clients/clients_screen.h"
#include "screens/messages/chat_list_view.h"
#include "screens/messages/chat_view.h"
#include "screens/messages/conversation_list.h"
#include "screens/messages/messages_screen.h"
#include "services/database_service.h"
#include "services/message_service.h"
#include "theme/app_theme.h"

#include "common/freeze_probe.h"
#include "common/sample_figures.h"
#include "common/wait_for.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueMap;

namespace {

// Seeds one durable store with a large and a small salon, then drives real pages in a single
// window with simulated clicks and keys, and prints medians beside goals. The seeding rules serve
// twice: to write the documents, and to work out how many rows a page must show, so that a wait
// ends on the expected list. Both uses must therefore start from the same seeding time. A page
// opens on a new state container, and the previous page and its container go first. A wait that
// gives up ends the program with exit code 1 before a table is printed; a missed goal leaves the
// exit code at 0.
constexpr int kSummaries = 10'000;
constexpr int kSmallSummaries = 100;
constexpr int kRuns = 9;
constexpr int kMessages = 5'000;
constexpr int kWalkInEvery = 10;
const QString kEmail = QStringLiteral("owner@bench.velora");
const QString kPassword = QStringLiteral("bench-secret");
const QString kSalonId = QStringLiteral("benchsalon");
const QString kSmallEmail = QStringLiteral("small@bench.velora");
const QString kSmallSalonId = QStringLiteral("smallsalon");
const QString kConversationId = QStringLiteral("client0001_benchsalon");

// The last visit of the i-th summary: over the last two years, as in a salon open that long, so
// that "Tous" lists four times the summaries of the default six months.
qint64 lastVisitOf(int i, qint64 now)
{
    // 7919 and 730 share no factor, so 730 consecutive indexes fall on 730 different days in
    // scattered order: index 1 is 619 days back, index 2 is 508. The final "- i" shifts by
    // seconds, so while i stays below 86,400 no two summaries of a salon have the same last visit.
    return now - qint64(i) * 7919 % 730 * 86400 - i;
}

// The rows of the tab "Clients app" of the period that starts at `since`.
int appRowsSince(int summaries, qint64 now, qint64 since)
{
    // Repeats the rules appendSalon writes by, so the two must change together. Index 13 counts
    // for six months, its visit being 17 days old; index 1 does not, at 619 days; index 0 visited
    // just now but is a walk-in. A visit exactly at `since` counts.
    int rows = 0;
    for (int i = 0; i < summaries; ++i)
        rows += i % kWalkInEvery != 0 && lastVisitOf(i, now) >= since;
    return rows;
}

// A salon and its client summaries, every tenth a walk-in.
void appendSalon(QList<cloud::Write> &writes, const QString &salonId, const QString &ownerUid, int summaries,
                 qint64 now)
{
    // Only queues writes; seed() commits them. The ownerId must be the uid of the account that
    // signs in later, since that is what ties the salon to its owner.
    writes.append(cloud::makeSetWrite(QStringLiteral("salons/") + salonId,
                                      ValueMap{{QStringLiteral("ownerId"), ownerUid},
                                               {QStringLiteral("name"), QStringLiteral("Salon Bench")},
                                               {QStringLiteral("createdAt"), Timestamp{now - 400 * 86400, 0}}}));
    const QStringList services{QStringLiteral("Coupe & brushing"), QStringLiteral("Coloration"),
                               QStringLiteral("Manucure"), QStringLiteral("Soin visage")};
    for (int i = 0; i < summaries; ++i) {
        // Two neighbouring services get a count, wrapping round the list of four. Summary 5 has 6
        // for "Coloration" (1 + 5 % 7) and 2 for "Manucure" (5 % 3). The second count is 0 for
        // each index divisible by three, so zero counts are part of the data too.
        ValueMap counts;
        counts.insert(services.at(i % services.size()), qint64(1 + i % 7));
        counts.insert(services.at((i + 1) % services.size()), qint64(i % 3));
        writes.append(cloud::makeSetWrite(
            QStringLiteral("salons/%1/clientSummaries/c%2").arg(salonId).arg(i, 5, 10, QLatin1Char('0')),
            ValueMap{{QStringLiteral("type"),
                      i % kWalkInEvery == 0 ? QStringLiteral("walk-in") : QStringLiteral("registered")},
                     {QStringLiteral("clientName"), QStringLiteral("Cliente %1 Benali").arg(i)},
                     {QStringLiteral("clientPhone"), QStringLiteral("+2126%1").arg(10'000'000 + i * 37)},
                     {QStringLiteral("firstVisit"), Timestamp{now - 150 * 86400 + i, 0}},
                     {QStringLiteral("lastVisit"), Timestamp{lastVisitOf(i, now), 0}},
                     {QStringLiteral("visitCount"), qint64(1 + i % 40)},
                     {QStringLiteral("totalSpent"), double((i * 7919) % 20'000) / 2.0},
                     {QStringLiteral("servicesCount"), counts}}));
    }
}

// Queues both salons and the conversation into one list and commits it in order. That makes 2
// salons, 10,100 summaries, 1 conversation and 5,000 messages: 15,103 writes in 31 commits, the
// last of 103, as mid() stops at the end of the list. Each commit is awaited before the next is
// sent.
void seed(cloud::Backend &backend, const QString &ownerUid, const QString &smallOwnerUid, qint64 now)
{
    QList<cloud::Write> writes;
    appendSalon(writes, kSalonId, ownerUid, kSummaries, now);
    appendSalon(writes, kSmallSalonId, smallOwnerUid, kSmallSummaries, now);
    writes.append(cloud::makeSetWrite(QStringLiteral("conversations/") + kConversationId,
                                      ValueMap{{QStringLiteral("ownerId"), kSalonId},
                                               {QStringLiteral("clientName"), QStringLiteral("Houda Berrada")},
                                               {QStringLiteral("lastMessage"), QStringLiteral("Merci !")},
                                               {QStringLiteral("lastMessageAt"), Timestamp{now, 0}},
                                               {QStringLiteral("unreadByOwner"), qint64(0)}}));
    // Message i is sent (5,000 - i) minutes before `now`: m00000 is the oldest and m04999 is one
    // minute old. The page reads in main() compute their cut-off times from this same spacing.
    // Every third message comes from the owner, and every fifth has a long text, so the rows
    // differ in length.
    for (int i = 0; i < kMessages; ++i) {
        const bool client = i % 3 != 0;
        writes.append(cloud::makeSetWrite(
            QStringLiteral("conversations/%1/messages/m%2").arg(kConversationId).arg(i, 5, 10, QLatin1Char('0')),
            ValueMap{{QStringLiteral("senderId"), client ? QStringLiteral("client0001") : ownerUid},
                     {QStringLiteral("text"),
                      i % 5 == 0 ? QStringLiteral("Bonjour, est-ce que vous auriez une place samedi après-midi "
                                                  "pour une coupe et un brushing ? Merci beaucoup (%1)")
                                       .arg(i)
                                 : QStringLiteral("Message %1").arg(i)},
                     {QStringLiteral("sentAt"), Timestamp{now - (kMessages - i) * 60, 0}},
                     {QStringLiteral("type"), QStringLiteral("text")}}));
    }
    // Commits of at most 500 writes, as a client would send them.
    for (qsizetype start = 0; start < writes.size(); start += 500)
        syncWait(backend.commit(writes.mid(start, 500)));
}

// One main window, as in the application; each page opens on new cells, as after a sign-in.
struct Window
{
    std::unique_ptr<QMainWindow> window = std::make_unique<QMainWindow>();
    std::unique_ptr<state::Container> container;

    // The window is shown and given 50 ms of event loop with an empty page, so that its first
    // appearance is not counted in the first page's opening time.
    Window()
    {
        window->setCentralWidget(new QWidget);
        window->resize(1280, 800);
        window->show();
        QTest::qWait(50);
    }

    // The page was built on a reference to the container, so it must be deleted before the
    // container is reset. Afterwards `container` is null until open() runs again, and nothing may
    // read through it in between.
    void clear()
    {
        delete window->takeCentralWidget();
        container.reset();
    }

    // The main window owns the page it returns; the pointer is valid until the next open() or
    // clear(). The container has to exist before the page, whose constructor receives it.
    template<typename Page>
    Page *open()
    {
        clear();
        container = std::make_unique<state::Container>();
        auto *page = new Page(*container);
        window->setCentralWidget(page);
        return page;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    AppTheme::apply(application);
    QTemporaryDir directory;
    if (!directory.isValid())
        return 1;
    auto sqlite = embedded::SqliteDatabase::open(directory.filePath(QStringLiteral("bench.sqlite")));
    auto accounts = std::make_shared<embedded::AuthAccounts>(sqlite);
    auto backend = embedded::EmbeddedBackend::create(sqlite);
    // The default backend and the default Auth are set before any service or page is used, because
    // the services below are constructed without being given a store.
    cloud::Database::setDefaultBackend(backend);
    auth::Auth::setDefault(std::make_shared<auth::Auth>(std::make_shared<embedded::EmbeddedAuthBackend>(accounts),
                                                        std::make_shared<auth::MemoryCredentialStore>()));
    const QString uid = accounts->createAccount(kEmail, kPassword);
    const QString smallUid = accounts->createAccount(kSmallEmail, kPassword);
    QElapsedTimer timer;
    timer.start();
    // Taken once, before seeding, and kept: the expected row counts and the message cut-off times
    // are computed from this value. Reading the clock again later would shift them against what
    // was written.
    const qint64 seededAt = QDateTime::currentSecsSinceEpoch();
    seed(*backend, uid, smallUid, seededAt);
    const double seedSeconds = timer.nsecsElapsed() / 1e9;
    syncWait(auth::Auth::instance().signInWithEmailAndPassword(kEmail, kPassword));

    // What the page waits for: the live query of the period's summaries to its first list.
    QList<double> query;
    // Runs as the owner of the large salon, signed in just above. `live` is declared after
    // `arrived`, so it is destroyed first at the end of each round, and the listener's reference
    // to `arrived` is not left behind by the subscription.
    for (int run = 0; run < 7; ++run) {
        bool arrived = false;
        timer.restart();
        const Subscription live = DatabaseService()
                                      .streamClientSummaries(kSalonId, QDateTime::currentDateTime().addMonths(-6))
                                      .listen([&](const QList<ClientSummaryModel> &) { arrived = true; });
        if (!waitFor([&] { return arrived; }))
            return 1;
        query.append(timer.nsecsElapsed() / 1e6);
    }
    QList<double> openChat, olderPage, olderQuery;

    // What putting a page on top waits for: the read of the 50 messages before the oldest shown.
    for (int page = 0; page < 41; ++page) {
        // The cut-off is the sending time of message 100 + 100 * page: message 100 on the first
        // round, message 4,100 on the last. At least 100 older messages lie before each cut-off,
        // so a full page of 50 is expected, and a shorter one ends the program.
        timer.restart();
        const QList<MessageModel> older = syncWait(MessageService().getOlderMessages(
            kConversationId, Timestamp{seededAt - (kMessages - 100 - 100 * page) * 60, 0}));
        olderQuery.append(timer.nsecsElapsed() / 1e6);
        if (older.size() != 50)
            return 1;
    }
    double clientsMemory = 0;
    double chatMemory = 0;

    // Each step's time until painted, and the longest gap between the probe's ticks meanwhile.
    struct ClientSteps
    {
        QList<double> open, openGap, all, allGap, key, keyGap;
        int freezes = 0;
    };
    // Keeps a reference to the e-mail, which is sound for the constants used here but would not be
    // for a temporary string.
    struct Salon
    {
        const QString &email;
        int summaries;
        ClientSteps steps;
    };
    // The order matters twice. The tables take index 0 as the small salon and index 1 as the large
    // one, and the large one, coming last, is still signed in when the chat steps open its
    // conversation.
    std::array<Salon, 2> salons{Salon{kSmallEmail, kSmallSummaries, {}}, Salon{kEmail, kSummaries, {}}};
    FreezeProbe probe;
    // Times one step, which does its own waiting and painting and returns whether it succeeded.
    // The probe starts before the timer and stops after the time is taken, so its own handling
    // stays out of the figure. A failed step returns early, adds no sample and leaves the probe
    // running, so callers whose step can fail must stop there.
    const auto measure = [&](QList<double> &times, QList<double> &gaps, int &freezes, const auto &step) {
        probe.start();
        timer.restart();
        if (!step())
            return false;
        times.append(timer.nsecsElapsed() / 1e6);
        probe.stop();
        gaps.append(probe.longestMs());
        freezes += probe.freezes();
        return true;
    };

    Window w;
    // (a) and (b), the two salons' runs interleaved.
    for (int run = 0; run < kRuns; ++run) {
        for (Salon &salon : salons) {
            // The old page and its cells go before the account changes, so no page of one salon is
            // alive while the other owner signs in. The events left by the sign-in are then
            // processed before the memory baseline and the timer.
            w.clear();
            syncWait(auth::Auth::instance().signInWithEmailAndPassword(salon.email, kPassword));
            QCoreApplication::processEvents();
            const qint64 sixMonths =
                clientsPeriodStart(ClientsPeriod::last6Months, QDate::currentDate())->toSecsSinceEpoch();
            // Not const: `listed` captures it by reference, and it is raised to the count for
            // "Tous" before that chip is clicked.
            int appRows = appRowsSince(salon.summaries, seededAt, sixMonths);
            ClientSteps &steps = salon.steps;
            const double before = residentMegabytes();
            ClientsScreen *page = nullptr;
            QListView *table = nullptr;
            ClientTableModel *model = nullptr;
            // May be called only once open() has made the container and the step has set `table`
            // and `model`. The provider having settled is not enough; the row count shows that the
            // model has taken the list, and the visibility that there is something to paint.
            const auto listed = [&] {
                const auto summaries = w.container->read(ownerClientSummariesProvider);
                return summaries.hasValue() && !summaries.isLoading() && model->rowCount() == appRows
                    && table->isVisible();
            };
            if (!measure(steps.open, steps.openGap, steps.freezes, [&] {
                    page = w.open<ClientsScreen>();
                    // The object names tie this program to the page: a renamed table is not found,
                    // and the next line would use a null pointer. The cast is unchecked and needs
                    // the view to hold the ClientTableModel directly, without a proxy model
                    // between.
                    table = page->findChild<QListView *>(QStringLiteral("clientsTable"));
                    model = static_cast<ClientTableModel *>(table->model());
                    if (!waitFor(listed))
                        return false;
                    // repaint() paints before it returns, whereas update() would only schedule it,
                    // so the time includes the painting.
                    table->viewport()->repaint();
                    return true;
                }))
                return 1;
            // Keeps the largest growth over the runs, and for the large salon alone.
            if (salon.summaries == kSummaries)
                clientsMemory = std::max(clientsMemory, residentMegabytes() - before);

            auto *all = page->findChild<ui::ChoiceChip *>(QStringLiteral("clientsPeriodAll"));
            // Walk-ins sit at indexes 0, 10, 20 and so on, so this gives 9,000 of 10,000 and 90 of
            // 100. The division is exact only for sizes that are multiples of kWalkInEvery; 105
            // summaries would hold 11 walk-ins, not 10.
            appRows = salon.summaries - salon.summaries / kWalkInEvery;
            if (!measure(steps.all, steps.allGap, steps.freezes, [&] {
                    QTest::mouseClick(all, Qt::LeftButton);
                    // Waits for the read to begin before waiting for it to end; otherwise the
                    // finished read of the previous period could still be the one examined.
                    if (!waitFor([&] { return w.container->read(ownerClientSummariesProvider).isLoading(); }))
                        return false;
                    if (!waitFor(listed))
                        return false;
                    table->viewport()->repaint();
                    return true;
                }))
                return 1;

            auto *search = page->findChild<QLineEdit *>(QStringLiteral("clientsSearchField"));
            // The field alternates between "9" and empty: 11 digits and 10 backspaces. The step
            // does not wait, so it covers what the key event does at once plus the paint;
            // filtering put off to a later event would need a wait here. It cannot fail, hence the
            // ignored result.
            for (int key = 0; key < 21; ++key) {
                measure(steps.key, steps.keyGap, steps.freezes, [&] {
                    QTest::keyClick(search, key % 2 == 0 ? Qt::Key_9 : Qt::Key_Backspace);
                    table->viewport()->repaint();
                    return true;
                });
            }
        }
    }

    // (c) and (d).
    for (int run = 0; run < 7; ++run) {
        MessagesScreen *screen = w.open<MessagesScreen>();
        auto *list = screen->findChild<QListView *>(QStringLiteral("conversationList"));
        // seed() writes a single conversation for this salon, so one row means the list has
        // arrived.
        if (!waitFor([&] { return list->model()->rowCount() == 1 && list->isVisible(); }))
            return 1;
        QCoreApplication::processEvents();
        const double before = residentMegabytes();
        timer.restart();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        // 50 rows are the first page of the chat. The memory baseline was taken with the
        // conversation list already shown, so the growth belongs to the chat alone.
        if (!waitFor([&] { return screen->chatView() && screen->chatView()->model()->rowCount() == 50; }))
            return 1;
        ChatView *chat = screen->chatView();
        chat->list()->viewport()->repaint();
        openChat.append(timer.nsecsElapsed() / 1e6);

        QScrollBar *bar = chat->list()->verticalScrollBar();
        // The first run goes through the whole history: 50 rows and 99 pages of 50 make 5,000. The
        // other six load 10 pages each, giving 159 samples in all.
        for (int page = 0; page < (run == 0 ? 99 : 10); ++page) {
            const int rows = chat->model()->rowCount();
            timer.restart();
            // Going to the top is what makes the chat load older messages. Requiring 50 more rows
            // keeps the wait from ending at once, before loading has begun.
            bar->setValue(0);
            if (!waitFor([&] { return !chat->isLoadingOlder() && chat->model()->rowCount() == rows + 50; }))
                return 1;
            chat->list()->viewport()->repaint();
            olderPage.append(timer.nsecsElapsed() / 1e6);
        }
        // Read only after the run that loaded all the messages; the later runs hold 550.
        if (run == 0)
            chatMemory = residentMegabytes() - before;
    }

    const ClientSteps &small = salons[0].steps;
    const ClientSteps &large = salons[1].steps;
    std::printf("seeded %d and %d summaries and %d messages in %.1f s (durable, WAL)\n\n", kSummaries, kSmallSummaries,
                kMessages, seedSeconds);
    const struct
    {
        const char *what;
        const QList<double> &small;
        const QList<double> &large;
        double goal;
    } clientLines[] = {
        {"(a) open the clients page (ms)", small.open, large.open, 150},
        {"    its longest gap (ms)", small.openGap, large.openGap, 50},
        {"(a') period \"Tous\" (ms)", small.all, large.all, 150},
        {"    its longest gap (ms)", small.allGap, large.allGap, 50},
        {"(b) one search keystroke (ms)", small.key, large.key, 50},
        {"    its longest gap (ms)", small.keyGap, large.keyGap, 50},
    };
    std::printf("%-40s %10s %10s %7s %8s\n", "clients page", "100", "10,000", "ratio", "goal");
    for (const auto &line : clientLines) {
        // The ratio here is large salon over small: 12 ms and 18 ms print 1.50. It shows how the
        // time grows with the salon and says nothing about the goal.
        const double a = median(line.small);
        const double b = median(line.large);
        std::printf("%-40s %10.2f %10.2f %7.2f %8.0f\n", line.what, a, b, b / a, line.goal);
    }
    std::printf("%-40s %10d %10d\n", "freezes over 100 ms, all steps", small.freezes, large.freezes);
    // The small salon's column stays empty because the live query was timed on the large one
    // alone.
    std::printf("%-40s %10s %10.2f %7s %8.0f\n\n", "    of which the live query (ms)", "", median(query), "", 100.0);

    const struct
    {
        const char *what;
        double measured;
        double goal;
        const char *unit;
    } lines[] = {
        {"(c) open a chat of 5,000 messages", median(openChat), 50, "ms"},
        {"(d) one older page put on top", median(olderPage), 16, "ms"},
        {"    of which the read of the page", median(olderQuery), 16, "ms"},
        {"memory added by the clients page", clientsMemory, 20, "MB"},
        {"memory added by the chat, all 5,000 loaded", chatMemory, 20, "MB"},
    };
    // In this table the ratio is the measured value over its goal, so 12 ms against 16 ms prints
    // 0.75 and anything up to 1.00 meets it.
    std::printf("%-50s %12s %10s %8s\n", "measure", "measured", "goal", "ratio");
    for (const auto &line : lines)
        std::printf("%-50s %9.2f %-2s %7.0f %-2s %7.2f\n", line.what, line.measured, line.unit, line.goal, line.unit,
                    line.measured / line.goal);
    // The 7 and 41 in this text repeat the loop bounds above and have to be changed with them. The
    // keystrokes are 9 * 21 = 189 for each salon.
    std::printf("\nmedians: (a) and (a') of %d runs on new cells, (b) of %d keystrokes (a digit, then backspace),\n"
                "(c) of 7 openings on new cells, (d) of %lld pages; each until the rows are painted;\n"
                "the reads alone: medians of 7 live queries and of 41 page reads.\n",
                kRuns, kRuns * 21, qlonglong(olderPage.size()));
    return 0;
}
