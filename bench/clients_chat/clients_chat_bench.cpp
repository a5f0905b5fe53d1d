// Times the clients page and the chat on a durable embedded database: opening the clients page
// with 10,000 client summaries and applying one search keystroke; opening a chat of 5,000
// messages and putting one older page on top. Each time runs until the rows are painted.
// Also the memory the two pages add.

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
#include "providers/auth_providers.h"
#include "providers/owner_providers.h"
#include "screens/clients/client_table_model.h"
#include "screens/clients/clients_screen.h"
#include "screens/messages/chat_list_view.h"
#include "screens/messages/chat_view.h"
#include "screens/messages/conversation_list.h"
#include "screens/messages/messages_screen.h"
#include "services/database_service.h"
#include "services/message_service.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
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
#include <unistd.h>

using cloud::Timestamp;
using cloud::Value;
using cloud::ValueMap;

namespace {

constexpr int kSummaries = 10'000;
constexpr int kMessages = 5'000;
constexpr int kWalkInEvery = 10;
const QString kEmail = QStringLiteral("owner@bench.velora");
const QString kPassword = QStringLiteral("bench-secret");
const QString kSalonId = QStringLiteral("benchsalon");
const QString kConversationId = QStringLiteral("client0001_benchsalon");

double median(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.at(samples.size() / 2);
}

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Runs the event loop as the application does, waking at each event, until the condition holds:
// QTest::qWaitFor sleeps 10 ms between its checks, which would be counted at each step of a
// chain of deliveries.
bool waitFor(const std::function<bool()> &condition)
{
    QDeadlineTimer deadline(60'000);
    QTimer wake;
    wake.start(100);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void seed(cloud::Backend &backend, const QString &ownerUid, qint64 now)
{
    QList<cloud::Write> writes;
    writes.append(cloud::makeSetWrite(QStringLiteral("salons/") + kSalonId,
                                      ValueMap{{QStringLiteral("ownerId"), ownerUid},
                                               {QStringLiteral("name"), QStringLiteral("Salon Bench")},
                                               {QStringLiteral("createdAt"), Timestamp{now - 400 * 86400, 0}}}));
    const QStringList services{QStringLiteral("Coupe & brushing"), QStringLiteral("Coloration"),
                               QStringLiteral("Manucure"), QStringLiteral("Soin visage")};
    for (int i = 0; i < kSummaries; ++i) {
        ValueMap counts;
        counts.insert(services.at(i % services.size()), qint64(1 + i % 7));
        counts.insert(services.at((i + 1) % services.size()), qint64(i % 3));
        writes.append(cloud::makeSetWrite(
            QStringLiteral("salons/%1/clientSummaries/c%2").arg(kSalonId).arg(i, 5, 10, QLatin1Char('0')),
            ValueMap{{QStringLiteral("type"),
                      i % kWalkInEvery == 0 ? QStringLiteral("walk-in") : QStringLiteral("registered")},
                     {QStringLiteral("clientName"), QStringLiteral("Cliente %1 Benali").arg(i)},
                     {QStringLiteral("clientPhone"), QStringLiteral("+2126%1").arg(10'000'000 + i * 37)},
                     {QStringLiteral("firstVisit"), Timestamp{now - 150 * 86400 + i, 0}},
                     {QStringLiteral("lastVisit"), Timestamp{now - (i % 120) * 86400 - i, 0}},
                     {QStringLiteral("visitCount"), qint64(1 + i % 40)},
                     {QStringLiteral("totalSpent"), double((i * 7919) % 20'000) / 2.0},
                     {QStringLiteral("servicesCount"), counts}}));
    }
    writes.append(cloud::makeSetWrite(QStringLiteral("conversations/") + kConversationId,
                                      ValueMap{{QStringLiteral("ownerId"), kSalonId},
                                               {QStringLiteral("clientName"), QStringLiteral("Houda Berrada")},
                                               {QStringLiteral("lastMessage"), QStringLiteral("Merci !")},
                                               {QStringLiteral("lastMessageAt"), Timestamp{now, 0}},
                                               {QStringLiteral("unreadByOwner"), qint64(0)}}));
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

    Window()
    {
        window->setCentralWidget(new QWidget);
        window->resize(1280, 800);
        window->show();
        QTest::qWait(50);
    }

    void clear()
    {
        delete window->takeCentralWidget();
        container.reset();
    }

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
    cloud::Database::setDefaultBackend(backend);
    auth::Auth::setDefault(std::make_shared<auth::Auth>(std::make_shared<embedded::EmbeddedAuthBackend>(accounts),
                                                        std::make_shared<auth::MemoryCredentialStore>()));
    const QString uid = accounts->createAccount(kEmail, kPassword);
    QElapsedTimer timer;
    timer.start();
    const qint64 seededAt = QDateTime::currentSecsSinceEpoch();
    seed(*backend, uid, seededAt);
    const double seedSeconds = timer.nsecsElapsed() / 1e9;
    syncWait(auth::Auth::instance().signInWithEmailAndPassword(kEmail, kPassword));

    const int appRows = kSummaries - kSummaries / kWalkInEvery;

    // What the page waits for: the live query of the period's summaries to its first list.
    QList<double> query;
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
    QList<double> openClients, keystroke, openChat, olderPage, olderQuery;

    // What putting a page on top waits for: the read of the 50 messages before the oldest shown.
    for (int page = 0; page < 41; ++page) {
        timer.restart();
        const QList<MessageModel> older = syncWait(MessageService().getOlderMessages(
            kConversationId, Timestamp{seededAt - (kMessages - 100 - 100 * page) * 60, 0}));
        olderQuery.append(timer.nsecsElapsed() / 1e6);
        if (older.size() != 50)
            return 1;
    }
    double clientsMemory = 0;
    double chatMemory = 0;

    Window w;
    // (a) and (b).
    for (int run = 0; run < 7; ++run) {
        w.clear();
        QCoreApplication::processEvents();
        const double before = residentMb();
        timer.restart();
        ClientsScreen *page = w.open<ClientsScreen>();
        auto *table = page->findChild<QListView *>(QStringLiteral("clientsTable"));
        auto *model = static_cast<ClientTableModel *>(table->model());
        if (!waitFor([&] { return model->rowCount() == appRows && table->isVisible(); }))
            return 1;
        table->viewport()->repaint();
        openClients.append(timer.nsecsElapsed() / 1e6);
        clientsMemory = std::max(clientsMemory, residentMb() - before);

        auto *search = page->findChild<QLineEdit *>(QStringLiteral("clientsSearchField"));
        for (int key = 0; key < 21; ++key) {
            timer.restart();
            if (key % 2 == 0)
                QTest::keyClick(search, Qt::Key_9);
            else
                QTest::keyClick(search, Qt::Key_Backspace);
            table->viewport()->repaint();
            keystroke.append(timer.nsecsElapsed() / 1e6);
        }
    }

    // (c) and (d).
    for (int run = 0; run < 7; ++run) {
        MessagesScreen *screen = w.open<MessagesScreen>();
        auto *list = screen->findChild<QListView *>(QStringLiteral("conversationList"));
        if (!waitFor([&] { return list->model()->rowCount() == 1 && list->isVisible(); }))
            return 1;
        QCoreApplication::processEvents();
        const double before = residentMb();
        timer.restart();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
        if (!waitFor([&] { return screen->chatView() && screen->chatView()->model()->rowCount() == 50; }))
            return 1;
        ChatView *chat = screen->chatView();
        chat->list()->viewport()->repaint();
        openChat.append(timer.nsecsElapsed() / 1e6);

        QScrollBar *bar = chat->list()->verticalScrollBar();
        for (int page = 0; page < (run == 0 ? 99 : 10); ++page) {
            const int rows = chat->model()->rowCount();
            timer.restart();
            bar->setValue(0);
            if (!waitFor([&] { return !chat->isLoadingOlder() && chat->model()->rowCount() == rows + 50; }))
                return 1;
            chat->list()->viewport()->repaint();
            olderPage.append(timer.nsecsElapsed() / 1e6);
        }
        if (run == 0)
            chatMemory = residentMb() - before;
    }

    const struct
    {
        const char *what;
        double measured;
        double goal;
        const char *unit;
    } lines[] = {
        {"(a) open the clients page, 9,000 of 10,000 rows", median(openClients), 100, "ms"},
        {"    of which the summaries' live query", median(query), 100, "ms"},
        {"(b) one search keystroke", median(keystroke), 16, "ms"},
        {"(c) open a chat of 5,000 messages", median(openChat), 50, "ms"},
        {"(d) one older page put on top", median(olderPage), 16, "ms"},
        {"    of which the read of the page", median(olderQuery), 16, "ms"},
        {"memory added by the clients page", clientsMemory, 20, "MB"},
        {"memory added by the chat, all 5,000 loaded", chatMemory, 20, "MB"},
    };
    std::printf("seeded %d summaries and %d messages in %.1f s (durable, WAL)\n\n", kSummaries, kMessages, seedSeconds);
    std::printf("%-50s %12s %10s %8s\n", "measure", "measured", "goal", "ratio");
    for (const auto &line : lines)
        std::printf("%-50s %9.2f %-2s %7.0f %-2s %7.2f\n", line.what, line.measured, line.unit, line.goal, line.unit,
                    line.measured / line.goal);
    std::printf("\nmedians: (a) of 7 runs on new cells, (b) of 147 keystrokes (a digit, then backspace),\n"
                "(c) of 7 openings on new cells, (d) of %lld pages; each until the rows are painted;\n"
                "the reads alone: medians of 7 live queries and of 41 page reads.\n",
                qlonglong(olderPage.size()));
    return 0;
}
