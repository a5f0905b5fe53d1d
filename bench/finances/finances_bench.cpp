// The finances page showing a month of 10,000 charges (and 300 completed appointments) on the
// embedded backend: from a press of a month button to the painted figures and list, and the
// two reads a month costs, each alone. Medians of alternating months holding the same load.

#include "platform/auth/auth.h"
#include "platform/auth/embedded/auth_accounts.h"
#include "platform/auth/embedded/embedded_auth_backend.h"
#include "platform/auth/memory_credential_store.h"
#include "platform/cloud/database.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/path.h"
#include "platform/cloud/write.h"
#include "platform/first_value.h"
#include "platform/state/cells.h"
#include "platform/sync_wait.h"
#include "screens/finances/finances_screen.h"
#include "services/database_service.h"
#include "theme/app_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTimeZone>

#include <algorithm>
#include <cstdio>

using cloud::Value;
using cloud::ValueMap;

namespace {

// Seeds a temporary embedded database with an owner, a salon and four full months, signs the owner
// in, then measures in two stages. The first times the revenue and charges reads through
// DatabaseService, each run on its own clock; the second drives a real FinancesScreen by clicking
// its month buttons and waiting for its content to go and come back. Everything runs on one
// thread, so each wait has to pump the Qt event loop for the work to advance. The default backend
// and the sign-in come before the service and the screen, which are handed neither.
constexpr int kChargesPerMonth = 10'000;
constexpr int kAppointmentsPerMonth = 300;
constexpr int kRuns = 9;
constexpr double kGoalMs = 100;

// Sorts its own copy, so the caller's samples keep their order. The list must not be empty; with 9
// runs the result is the fifth smallest.
double median(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

// Runs a task to its end from ordinary code and returns its value or rethrows its exception. The
// inner coroutine writes into this function's locals through references, which is sound because
// the function does not leave its loop until one of them is set. A task without a value has to be
// wrapped to return something, as the callers below do with 0.
template<typename T>
T wait(QCoro::Task<T> task)
{
    std::optional<T> result;
    std::exception_ptr failure;
    [](QCoro::Task<T> running, std::optional<T> &out, std::exception_ptr &error) -> QCoro::Task<void> {
        try {
            out = co_await running;
        } catch (...) {
            error = std::current_exception();
        }
    }(std::move(task), result, failure);
    while (!result && !failure)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (failure)
        std::rethrow_exception(failure);
    return std::move(*result);
}

// Commits in order, each batch finished before the next is started, so the backend reference stays
// valid throughout.
void commitAll(cloud::Backend &backend, QList<cloud::Write> writes)
{
    // mid() shortens the last batch: a month's 10,300 writes go out as 20 batches of 500 and one
    // of 300.
    for (qsizetype start = 0; start < writes.size(); start += 500)
        wait([](cloud::Backend &target, QList<cloud::Write> batch) -> QCoro::Task<int> {
            co_await target.commit(std::move(batch));
            co_return 0;
        }(backend, writes.mid(start, 500)));
}

// Fills one month with charges and appointments whose values derive from the index, so months
// differ only in their dates and random document identifiers. Amounts run from 10 to 106, and
// every third charge is "Fixe".
void seedMonth(cloud::Backend &backend, const QString &salonId, int year, int month)
{
    QList<cloud::Write> writes;
    static const QStringList types{"Salaire", "Loyer", "Produits", "Équipement", "Factures", "Marketing", "Autre"};
    for (int i = 0; i < kChargesPerMonth; ++i) {
        writes.append(cloud::makeSetWrite(QStringLiteral("charges/") + cloud::generateDocumentId(),
                                          ValueMap{{"salonId", salonId},
                                                   {"label", QStringLiteral("Dépense %1").arg(i)},
                                                   {"category", i % 3 == 0 ? "Fixe" : "Variable"},
                                                   {"type", types[i % types.size()]},
                                                   {"amount", 10.0 + i % 97},
                                                   {"month", month},
                                                   {"year", year},
                                                   {"createdAt", cloud::Timestamp{1'760'000'000 + i, 0}}}));
    }
    // The appointments start a day later and are an hour apart, from the 2nd at 10:00 to the 14th
    // at 21:00 UTC for index 299. That stays inside the month whatever its length, and clear of
    // its edges in other time zones.
    const QDateTime first(QDate(year, month, 1), QTime(10, 0), QTimeZone::utc());
    for (int i = 0; i < kAppointmentsPerMonth; ++i) {
        writes.append(cloud::makeSetWrite(
            QStringLiteral("appointments/") + cloud::generateDocumentId(),
            ValueMap{{"salonId", salonId},
                     {"clientId", "walk-in"},
                     {"serviceName", "Brushing"},
                     {"price", 150.0},
                     {"status", "completed"},
                     {"dateTime", cloud::Timestamp::fromDateTime(first.addSecs(3600LL * (i % 500) + 86400LL))},
                     {"createdAt", cloud::Timestamp{1'760'000'000, 0}}}));
    }
    commitAll(backend, writes);
}

// The widget must exist under this name, as the lookup is not checked. isVisible() also needs
// every ancestor shown, so this is false until the window is.
bool contentShown(const QWidget *screen)
{
    return screen->findChild<QWidget *>(QStringLiteral("financesContent"))->isVisible();
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(app);
    QTemporaryDir dir;
    auto sqlite = embedded::SqliteDatabase::open(dir.filePath(QStringLiteral("bench.sqlite")));
    auto documents = embedded::EmbeddedBackend::create(sqlite);
    auto accounts = std::make_shared<embedded::AuthAccounts>(sqlite);
    cloud::Database::setDefaultBackend(documents);
    auto auth = std::make_shared<auth::Auth>(std::make_shared<embedded::EmbeddedAuthBackend>(accounts),
                                             std::make_shared<auth::MemoryCredentialStore>());
    auth::Auth::setDefault(auth);

    const QString password = QStringLiteral("Bench-Password-1");
    // The new account's identifier names the user document and is the salon's ownerId, which ties
    // the three together.
    const QString uid = accounts->createAccount(QStringLiteral("owner@bench.test"), password);
    const QString salonId = QStringLiteral("benchSalon");
    commitAll(
        *documents,
        {cloud::makeSetWrite(QStringLiteral("users/") + uid,
                             ValueMap{{"email", "owner@bench.test"},
                                      {"fullName", "Bench Owner"},
                                      {"userType", "owner"},
                                      {"createdAt", cloud::Timestamp{1'700'000'000, 0}}}),
         cloud::makeSetWrite(
             QStringLiteral("salons/") + salonId,
             ValueMap{{"ownerId", uid}, {"name", "Salon Bench"}, {"createdAt", cloud::Timestamp{1'700'000'000, 0}}})});
    // The month shown first and the one after it, both full; their neighbours too, so that the
    // queries have other months' rows to pass over.
    const QDate today = QDate::currentDate();
    for (int back = -1; back <= 2; ++back) {
        // addMonths() shortens the day where needed, so 31 January plus one month is still in
        // February and no month is skipped.
        const QDate month = today.addMonths(back);
        seedMonth(*documents, salonId, month.year(), month.month());
    }
    wait([](std::shared_ptr<auth::Auth> signIn, QString email, QString secret) -> QCoro::Task<int> {
        co_await signIn->signInWithEmailAndPassword(email, secret);
        co_return 0;
    }(auth, QStringLiteral("owner@bench.test"), password));

    const DatabaseService service;
    QList<double> revenueMs, chargesMs, pageMs;
    for (int run = 0; run < kRuns; ++run) {
        // Even runs read the current month and odd runs the next.
        const QDate month = today.addMonths(run % 2);
        QElapsedTimer timer;
        timer.start();
        wait(service.getMonthlyRevenue(salonId, month.year(), month.month()));
        revenueMs.append(timer.nsecsElapsed() / 1e6);
        timer.restart();
        // Only the first list delivered is waited for; later updates are no part of the figure.
        const QList<ChargeModel> charges = wait(firstValue(service.getCharges(salonId, month.month(), month.year())));
        chargesMs.append(timer.nsecsElapsed() / 1e6);
        // A short read would make a flattering time, so a wrong count ends the bench before any
        // table is printed.
        if (charges.size() != kChargesPerMonth) {
            std::fprintf(stderr, "expected %d charges, read %lld\n", kChargesPerMonth, qlonglong(charges.size()));
            return 1;
        }
    }

    state::Container container;
    QMainWindow window;
    window.resize(1280, 800);
    // The window takes ownership of the screen. The container is declared before the window and so
    // is destroyed after it, outliving the screen that was given it.
    auto *screen = new FinancesScreen(container);
    window.setCentralWidget(screen);
    window.show();
    // Lets the first load finish outside the timed runs.
    while (!contentShown(screen))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    auto *next = screen->findChild<QAbstractButton *>(QStringLiteral("financesNextMonth"));
    auto *previous = screen->findChild<QAbstractButton *>(QStringLiteral("financesPrevMonth"));
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        (run % 2 == 0 ? next : previous)->click();
        // The old month's content is still visible right after the click. Without this first wait
        // the second would end at once and time nothing.
        while (contentShown(screen)) // the load starts on the next turn of the loop
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        while (!contentShown(screen))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        window.repaint(); // the figures and the visible rows, painted now
        pageMs.append(timer.nsecsElapsed() / 1e6);
    }

    std::printf("Finances month over %d charges and %d completed appointments (embedded backend, median of %d)\n\n",
                kChargesPerMonth, kAppointmentsPerMonth, kRuns);
    std::printf("| step | median ms | goal ms | median / goal |\n|---|---:|---:|---:|\n");
    const double page = median(pageMs);
    std::printf("| month button to painted page | %.1f | %.0f | %.2f |\n", page, kGoalMs, page / kGoalMs);
    // Dividing by the page's median shows how much of it this read could account for: 30 ms
    // against 60 ms prints 0.50.
    std::printf("| revenue read alone | %.1f | | %.2f of the page |\n", median(revenueMs), median(revenueMs) / page);
    std::printf("| charges read alone (first list) | %.1f | | %.2f of the page |\n", median(chargesMs),
                median(chargesMs) / page);
    return 0;
}
