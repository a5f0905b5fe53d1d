// Every page's failure line, for each kind of failure its data can meet, in French and Arabic:
// the owner reads what happened and what to do, never a code, an address or a backend's words.
#include "dashboard/dashboard_fixture.h"
#include "failures/failing_reads_backend.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/database.h"
#include "platform/cloud/embedded/database_busy.h"
#include "platform/state/cells.h"
#include "platform/ui/transient_message.h"
#include "screens/appointments/appointments_screen.h"
#include "screens/boutique/boutique_screen.h"
#include "screens/clients/clients_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/finances/finances_screen.h"
#include "screens/inventory/inventory_screen.h"
#include "screens/messages/messages_screen.h"
#include "screens/promotions/promotions_screen.h"
#include "screens/salon/salon_screen.h"
#include "screens/statistics/statistics_screen.h"
#include "screens/stripe_connect/stripe_connect_screen.h"
#include "screens/team/team_screen.h"
#include "services/app_localizations.h"
#include "theme/app_theme.h"
#include "utils/failure_message.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <memory>

using PageFactory = std::function<QWidget *(state::Container &, QWidget *)>;
// Declares the factory as a meta-type, since addColumn and QFETCH carry column values by their
// meta-type.
Q_DECLARE_METATYPE(PageFactory)

namespace {

using cloud::CloudError;
using cloud::ErrorCode;

// One page of the test table, which is crossed with the languages and the failures.
struct Page
{
    const char *name;
    PageFactory open;
    // The collections whose reads fail; none: all that the page reads. A page that keeps the
    // value a list had (the empty one of the moment before the salon came) shows a failure of
    // the salon itself.
    QStringList failing;
};

// Gives back a factory and not a screen, because a screen needs a container and a parent that
// exist only once the row is running.
template<typename Screen>
PageFactory page()
{
    return [](state::Container &container, QWidget *parent) { return new Screen(container, parent); };
}

// One injected error with what the page should make of it. The expected advice is derived from
// kind, so kind must be the class the application gives to the exception from make.
struct Failure
{
    const char *name;
    FailureKind kind;
    std::function<std::exception_ptr()> make;
    // Words of the backend's own message that must never reach the owner.
    QString backendWords;
};

// Built once and kept for the whole run, so references to its entries stay valid. The data rows
// carry an index into this list, not the entry itself.
const QList<Failure> &failures()
{
    static const QList<Failure> list{
        {"busy store", FailureKind::Busy, [] { return std::make_exception_ptr(embedded::DatabaseBusy()); },
         QStringLiteral("Another program is writing the local database")},
        {"unreachable", FailureKind::Unreachable,
         [] {
             // The message holds an address and a port, so passing it on to the page would trip
             // the digit check as well as the search for backendWords.
             return std::make_exception_ptr(
                 CloudError(ErrorCode::Unavailable,
                            QStringLiteral("failed to connect to all addresses; last error: "
                                           "UNKNOWN: ipv4:127.0.0.1:8080: Connection refused")));
         },
         QStringLiteral("failed to connect")},
        {"time-out", FailureKind::TimedOut,
         [] {
             return std::make_exception_ptr(
                 CloudError(ErrorCode::DeadlineExceeded, QStringLiteral("Deadline Exceeded")));
         },
         QStringLiteral("Deadline Exceeded")},
        {"refused", FailureKind::Refused,
         [] {
             return std::make_exception_ptr(CloudError(
                 ErrorCode::FailedPrecondition,
                 QStringLiteral("The query requires an index: https://console.example.com:443/indexes?create")));
         },
         QStringLiteral("requires an index")},
        {"not found", FailureKind::NotFound,
         [] {
             return std::make_exception_ptr(
                 CloudError(ErrorCode::NotFound, QStringLiteral("No document to update: salons/abc")));
         },
         QStringLiteral("No document to update")},
        {"not allowed", FailureKind::NotAllowed,
         [] {
             return std::make_exception_ptr(
                 CloudError(ErrorCode::PermissionDenied, QStringLiteral("Missing or insufficient permissions.")));
         },
         QStringLiteral("insufficient permissions")},
        {"damaged", FailureKind::Damaged,
         [] {
             return std::make_exception_ptr(CloudError(
                 ErrorCode::DataLoss, QStringLiteral("The local database file is damaged (disk image is malformed)")));
         },
         QStringLiteral("malformed")},
        {"other", FailureKind::Other,
         [] {
             return std::make_exception_ptr(
                 CloudError(ErrorCode::Internal, QStringLiteral("DROP INDEX IF EXISTS by_salon: no such column: x")));
         },
         QStringLiteral("DROP INDEX")},
    };
    return list;
}

// The texts the window shows: its visible labels and its transient message.
QStringList shownTexts(const QWidget *window)
{
    QStringList texts;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        // isVisibleTo() judges a label relative to the window, so one inside a hidden section is
        // left out even though findChildren() returns it.
        if (label->isVisibleTo(window) && !label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

// Looked up on each call because the language changes between rows; a cached prefix would miss the
// Arabic lines.
QString errorPrefix()
{
    return translate("common_error", QStringLiteral("Erreur"));
}

// Picks out the failure lines by their translated prefix, so a failure shown without that prefix
// counts as no line at all.
QStringList errorLines(const QWidget *window)
{
    QStringList lines;
    for (const QString &text : shownTexts(window)) {
        if (text.startsWith(errorPrefix()))
            lines.append(text);
    }
    return lines;
}

} // namespace

// The fixture and the failing backend serve all rows, while the container and window are built
// anew for each one. What a row changes in the shared part has to be undone in cleanup().
class PageFailureTextsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
        // Wraps the fixture's own backend, so the fixture must exist first. As the default
        // backend, the wrapper then stands between the pages and the stored data.
        m_reads = std::make_shared<FailingReadsBackend>(m_fixture->backend().database().backend());
        cloud::Database::setDefaultBackend(m_reads);
    }

    // The rows end with the Arabic ones, and the language is set through a static call that no row
    // undoes.
    void cleanupTestCase() { DashboardFixture::useLanguage(QStringLiteral("fr")); }

    void cleanup()
    {
        // The window goes before the container, since its screen was built on a reference to that
        // container. The failure is lifted before signing out, so reads set off by the sign-out
        // pass through again.
        m_window.reset();
        m_container.reset();
        m_reads->setFailure(nullptr);
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        settle();
    }

    // Two languages, twelve pages and eight failures give 192 rows, named like "fr salon
    // time-out".
    void failureLinesReadInTheOwnersLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<PageFactory>("open");
        QTest::addColumn<QStringList>("failing");
        QTest::addColumn<int>("failure");

        const QList<Page> pages{
            {"dashboard", page<DashboardScreen>(), {}},
            {"appointments", page<AppointmentsScreen>(), {}},
            {"salon", page<SalonScreen>(), {QStringLiteral("salons")}},
            {"team", page<TeamScreen>(), {}},
            {"clients", page<ClientsScreen>(), {}},
            {"finances", page<FinancesScreen>(), {}},
            {"stock", page<InventoryScreen>(), {}},
            {"promotions", page<PromotionsScreen>(), {}},
            {"shop", page<BoutiqueScreen>(), {}},
            {"messages", page<MessagesScreen>(), {}},
            {"statistics", page<StatisticsScreen>(), {QStringLiteral("salons")}},
            {"card payments", page<StripeConnectScreen>(), {QStringLiteral("salons")}},
        };
        for (const char *language : {"fr", "ar"}) {
            for (const Page &shown : pages) {
                for (int i = 0; i < failures().size(); ++i)
                    QTest::addRow("%s %s %s", language, shown.name, failures().at(i).name)
                        << QString::fromLatin1(language) << shown.open << shown.failing << i;
            }
        }
    }

    void failureLinesReadInTheOwnersLanguage()
    {
        QFETCH(QString, language);
        QFETCH(PageFactory, open);
        QFETCH(QStringList, failing);
        QFETCH(int, failure);
        const Failure &injected = failures().at(failure);
        DashboardFixture::useLanguage(language);
        // The owner signs in while reads still work; the failure is set afterwards, before the
        // screen exists, so the page's first reads already meet it.
        m_fixture->signInOwner();
        m_reads->setFailure(injected.make(), failing);

        m_container = std::make_unique<state::Container>();
        m_window = std::make_unique<QWidget>();
        m_window->resize(1280, 800);
        QWidget *screen = open(*m_container, m_window.get());
        screen->resize(m_window->size());
        m_window->show();

        QTRY_VERIFY_WITH_TIMEOUT(!errorLines(m_window.get()).isEmpty(), 5000);
        // The wait above ends at the first failure line. Settling gives the page's other lines
        // time to appear, so that the loop below checks them too.
        settle();
        // Asked for after useLanguage(), so the expected advice is in the row's language.
        const QString advice = failureKindText(injected.kind);
        static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
        for (const QString &line : errorLines(m_window.get())) {
            QVERIFY2(line.endsWith(advice), qPrintable(line));
            // A digit would betray an error code, a port or an address, such as 8080 in the
            // unreachable case.
            QVERIFY2(!line.contains(QLatin1Char('[')) && !line.contains(QRegularExpression(QStringLiteral("\\d"))),
                     qPrintable(line));
            // A Latin letter in an Arabic line means that a French text or a backend message
            // slipped in.
            if (language == QLatin1String("ar"))
                QVERIFY2(!line.contains(latin), qPrintable(line));
        }
        // Searches all visible labels and not just the failure lines, in case the message turns up
        // elsewhere on the page.
        for (const QString &text : shownTexts(m_window.get()))
            QVERIFY2(!text.contains(injected.backendWords), qPrintable(text));
    }

private:
    // Members are destroyed in reverse order: the window, then the container its screen refers to,
    // then the backend and the fixture.
    std::unique_ptr<DashboardFixture> m_fixture;
    std::shared_ptr<FailingReadsBackend> m_reads;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<QWidget> m_window;
};

QTEST_MAIN(PageFailureTextsTest)
#include "page_failure_texts_test.moc"
