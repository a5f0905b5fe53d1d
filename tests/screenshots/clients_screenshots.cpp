// Pictures of the clients page: the clients with an account and the walk-ins, a client's
// detail, the blacklist and its block dialog, in French and Arabic at both window sizes.
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include "screens/clients/client_row_delegate.h"

#include <QAbstractButton>
#include <QListView>
#include <QTest>

namespace {

constexpr int kClientsPage = 6;

// The check returns from this helper only. A missing button is recorded as a failure that gives
// its name, and the calling test goes on with its next line.
void click(QWidget *root, const QString &name)
{
    auto *button = shownChild<QAbstractButton>(root, name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class ClientsScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void clients_data() { ScreenshotSession::addVariants(); }

    void clients()
    {
        SCREENSHOT_SESSION(session);
        QWidget *window = &session.window();
        session.showPage(kClientsPage);
        QListView *table = nullptr;
        // The macro evaluates its expression again on each try, so table holds the result of the
        // last lookup once the wait succeeds.
        QTRY_VERIFY((table = shownChild<QListView>(window, QStringLiteral("clientsTable"))));
        // The rows can arrive after the list is shown, and index(0, 0) below needs at least one of
        // them to give a rectangle that can be clicked.
        QTRY_VERIFY(table->model()->rowCount() > 0);
        session.save(QStringLiteral("clients_app"));

        // visualRect answers in viewport coordinates, which is why the click is sent to the
        // viewport and not to the list itself.
        const QRect first = table->visualRect(table->model()->index(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, first.center());
        QTRY_VERIFY(shownChild<QWidget>(window, QStringLiteral("clientDetail")));
        session.save(QStringLiteral("clients_detail"));
        click(window, QStringLiteral("clientDetailClose"));
        // The detail must be gone before the tabs are used, or it could still be in the walk-in
        // and blacklist pictures.
        QTRY_VERIFY(!shownChild<QWidget>(window, QStringLiteral("clientDetail")));

        click(window, QStringLiteral("clientsTabWalkin"));
        session.save(QStringLiteral("clients_walkin"));

        click(window, QStringLiteral("clientsTabBlacklist"));
        QTRY_VERIFY(shownChild<QWidget>(window, QStringLiteral("blacklistList")));
        session.save(QStringLiteral("clients_blacklist"));
        click(window, QStringLiteral("blacklistAddButton"));
        QTRY_VERIFY(shownChild<QWidget>(window, QStringLiteral("blockClientForm")));
        session.save(QStringLiteral("clients_block_dialog"));
        click(window, QStringLiteral("blockCancelButton"));
    }
};

QTEST_MAIN(ClientsScreenshots)
#include "clients_screenshots.moc"
