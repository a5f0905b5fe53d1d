// Pictures of the dashboard on the demo salon inside the main window: the top of the page and,
// scrolled to the end, today's appointments beside the week.
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class DashboardScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void page_data() { ScreenshotSession::addVariants(); }

    void page()
    {
        SCREENSHOT_SESSION(session);
        session.showPage(0);
        QTest::qWait(1000);
        session.save(QStringLiteral("dashboard"));
        auto *scroll = shownChild<QScrollArea>(&session.window(), QStringLiteral("dashboardScroll"));
        QVERIFY(scroll);
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        session.save(QStringLiteral("dashboard_today"));
    }
};

QTEST_MAIN(DashboardScreenshots)
#include "dashboard_screenshots.moc"
