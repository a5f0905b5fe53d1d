// Pictures of the salon profile page on the demo salon and of its two dialogs.
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include <QAbstractButton>
#include <QTest>

class SalonScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void page_data() { ScreenshotSession::addVariants(); }

    void page()
    {
        SCREENSHOT_SESSION(session);
        session.showPage(3);
        session.save(QStringLiteral("salon"));

        shownChild<QAbstractButton>(&session.window(), QStringLiteral("salonEditButton"))->click();
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("salonInfoForm")));
        session.save(QStringLiteral("salon_info_dialog"));
        shownChild<QAbstractButton>(&session.window(), QStringLiteral("dialogCloseButton"))->click();
        QTRY_VERIFY(!shownChild<QWidget>(&session.window(), QStringLiteral("salonInfoForm")));

        shownChild<QAbstractButton>(&session.window(), QStringLiteral("salonEditHoursButton"))->click();
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("openingHoursEditor")));
        session.save(QStringLiteral("salon_hours_dialog"));
        shownChild<QAbstractButton>(&session.window(), QStringLiteral("dialogCloseButton"))->click();
    }
};

QTEST_MAIN(SalonScreenshots)
#include "salon_screenshots.moc"
