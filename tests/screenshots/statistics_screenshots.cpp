// Pictures of the statistics page on the demo salon and of one of its list dialogs.
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include "platform/state/cells.h"
#include "providers/owner_providers.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

class StatisticsScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void page_data() { ScreenshotSession::addVariants(); }

    void page()
    {
        SCREENSHOT_SESSION(session);
        // Chosen before the page is shown, so that the page opens on last year's figures instead
        // of loading another period first.
        session.container().set(statisticsPeriodProvider, StatisticsPeriod::lastYear);
        session.showPage(12);
        // Added to the settling that showPage() and save() do themselves, as the figures need
        // longer to arrive.
        QTest::qWait(1500);
        session.save(QStringLiteral("statistics"));
        auto *scroll = shownChild<QScrollArea>(&session.window(), QStringLiteral("statisticsScroll"));
        QVERIFY(scroll);
        // Half of the maximum is the middle of the scrollable distance; the maximum itself, used
        // next, shows the end of the page.
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
        session.save(QStringLiteral("statistics_middle"));
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        session.save(QStringLiteral("statistics_end"));

        // Each name serves twice: "topClientsCard" gives the button "topClientsCardSeeMore" and
        // the picture "statistics_dialog_topClientsCard".
        for (const char *card : {"topClientsCard", "popularServicesCard", "salesByEmployeeCard", "topProductsCard"}) {
            auto *more =
                shownChild<QAbstractButton>(&session.window(), QLatin1String(card) + QStringLiteral("SeeMore"));
            // A card may have no visible button, in which case it gets no picture and the row does
            // not fail.
            if (!more)
                continue;
            more->click();
            QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("statisticsListDialog")));
            session.save(QStringLiteral("statistics_dialog_") + QLatin1String(card));
            shownChild<QAbstractButton>(&session.window(), QStringLiteral("statisticsListDialogClose"))->click();
            // The dialogs share one name, so the old one must be gone before the next wait, which
            // it would otherwise satisfy.
            QTRY_VERIFY(!shownChild<QWidget>(&session.window(), QStringLiteral("statisticsListDialog")));
        }
        session.container().set(statisticsPeriodProvider, StatisticsPeriod::currentMonth);
    }
};

QTEST_MAIN(StatisticsScreenshots)
#include "statistics_screenshots.moc"
