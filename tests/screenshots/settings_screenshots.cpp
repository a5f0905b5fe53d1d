// Pictures of the settings page and of its two confirmations of the account deletion.
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include <QAbstractButton>
#include <QTest>

// Each row walks the deletion dialogs in order, because confirming the first is what opens the
// second. The walk ends on the second one's cancel button.
class SettingsScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void page_data() { ScreenshotSession::addVariants(); }

    void page()
    {
        // The macro also declares language and windowSize in this scope, fetched from the columns
        // that addVariants() adds.
        SCREENSHOT_SESSION(session);
        session.showPage(13);
        session.save(QStringLiteral("settings"));

        shownChild<QAbstractButton>(&session.window(), QStringLiteral("settingsDeleteAccountButton"))->click();
        // The dialog may appear on a later turn of the event loop, so the test polls for it rather
        // than checking once.
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("deleteAccountConfirm")));
        session.save(QStringLiteral("settings_delete_confirm"));
        shownChild<QAbstractButton>(&session.window(), QStringLiteral("deleteAccountConfirmConfirm"))->click();
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("deleteAccountFinalConfirm")));
        session.save(QStringLiteral("settings_delete_final"));
        // Refused: nothing is deleted.
        shownChild<QAbstractButton>(&session.window(), QStringLiteral("deleteAccountFinalConfirmCancel"))->click();
        QTRY_VERIFY(!shownChild<QWidget>(&session.window(), QStringLiteral("deleteAccountFinalConfirm")));
    }
};

QTEST_MAIN(SettingsScreenshots)
#include "settings_screenshots.moc"
