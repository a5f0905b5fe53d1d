// Renders pages whose data could not be read, in French and in Arabic: the failure line tells the
// owner what happened and what to do.
#include "failures/failing_reads_backend.h"
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/database.h"
#include "platform/cloud/embedded/database_busy.h"
#include "services/app_localizations.h"

#include <QLabel>
#include <QTest>

namespace {

constexpr int kClientsPage = 6;
constexpr int kFinancesPage = 7;
constexpr int kInventoryPage = 8;

// Turns the number in the data rows into the exception the backend will raise: 0 gives a busy
// database, 1 an unreachable server, and other values fall through to the time-out, which is how
// the finances row with kind 2 gets its error. The exceptions are wrapped without being thrown
// here, so they can be stored and raised later by a read.
std::exception_ptr failureOfKind(int kind)
{
    switch (kind) {
    case 0: return std::make_exception_ptr(embedded::DatabaseBusy());
    case 1:
        return std::make_exception_ptr(cloud::CloudError(
            cloud::ErrorCode::Unavailable,
            QStringLiteral("failed to connect to all addresses; ipv4:127.0.0.1:8080: Connection refused")));
    default: break;
    }
    return std::make_exception_ptr(
        cloud::CloudError(cloud::ErrorCode::DeadlineExceeded, QStringLiteral("Deadline Exceeded")));
}

bool showsAFailure(const QWidget *window)
{
    // The failure line is recognised by its text, so the prefix has to be translated in the
    // language the session has set. Hidden labels do not count.
    const QString prefix = translate("common_error", QStringLiteral("Erreur"));
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        if (label->isVisibleTo(window) && label->text().startsWith(prefix))
            return true;
    }
    return false;
}

} // namespace

class FailureScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture has to be started first: the wrapper takes over the backend in place at that
        // moment and then becomes the default one that the sessions use.
        ShellFixture::start();
        m_reads = std::make_shared<FailingReadsBackend>(cloud::Database::instance().backend());
        cloud::Database::setDefaultBackend(m_reads);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("failing"); // none: all the page reads
        QTest::addColumn<QString>("name");
        // Two languages with three pages each make six rows. The window size is not a column here,
        // since failures() uses 1280x800 throughout.
        for (const char *language : {"fr", "ar"}) {
            const QString code = QString::fromLatin1(language);
            QTest::addRow("%s stock busy", language)
                << code << kInventoryPage << 0 << QStringList() << "failure_stock_busy";
            QTest::addRow("%s clients unreachable", language)
                << code << kClientsPage << 1 << QStringList() << "failure_clients_unreachable";
            QTest::addRow("%s finances time-out", language)
                << code << kFinancesPage << 2 << QStringList() << "failure_finances_timed_out";
        }
    }

    void failures()
    {
        QFETCH(QString, language);
        QFETCH(int, page);
        QFETCH(int, kind);
        QFETCH(QStringList, failing);
        QFETCH(QString, name);
        const std::exception_ptr failure = failureOfKind(kind);
        // The failure is in place before the session opens, so the page meets it on its first
        // reads.
        m_reads->setFailure(failure, failing);
        {
            // The inner block destroys the session, which closes the window and signs out, before
            // the failure is cleared. The page therefore cannot recover while it is still being
            // pictured.
            ScreenshotSession session(language, QSize(1280, 800));
            session.showPage(page);
            QTRY_VERIFY_WITH_TIMEOUT(showsAFailure(&session.window()), 10000);
            session.save(name);
        }
        m_reads->setFailure(nullptr);
    }

private:
    // Shared with the database as its default backend. Changing the failure through this pointer
    // changes what the open pages read.
    std::shared_ptr<FailingReadsBackend> m_reads;
};

QTEST_MAIN(FailureScreenshots)
#include "failure_screenshots.moc"
