/*
 * Runs the desktop app in a real window through two sessions. In the first, the owner signs in,
 * opens four pages and clicks the language chips, while the test holds on to the page objects to
 * see that they are translated and mirrored rather than replaced. The second builds a new window
 * on a new container and expects the language to come back. The sessions are tied together by
 * process-wide state, namely the stored preference, the signed-in user and the application's
 * layout direction, so the first one has to end in Arabic.
 */
#include "shell/shell_fixture.h"

#include "app.h"
#include "platform/auth/auth.h"
#include "platform/cloud/database.h"
#include "platform/settings/preferences.h"
#include "platform/state/cells.h"
#include "providers/desktop_nav_provider.h"
#include "providers/locale_provider.h"
#include "providers/owner_providers.h"
#include "screens/settings/language_chip.h"
#include "screens/shell/desktop_shell.h"
#include "services/app_localizations.h"
#include "services/locale_service.h"
#include "support/await_task.h"
#include "widgets/titled_card.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTest>

namespace {

// Used for the waits on the sign-in page and the shell; the other QTRY checks keep Qt Test's
// default of five seconds.
constexpr int kWaitMs = 15000;

// An absent label gives a text that names it, such as "<missing salonInfoName>". A failed
// comparison then tells which widget was not found, and a QTRY check can go on polling until the
// label exists.
QString labelText(const QWidget *root, const QString &name)
{
    auto *label = root ? root->findChild<QLabel *>(name) : nullptr;
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

} // namespace

// The language chosen on the settings page re-translates and turns every page already built,
// in place, and is there again at the next start.
class LanguageSwitchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        ShellFixture::start();
        // Written before any window is built, so that the French texts expected below hold
        // whatever an earlier run stored, and the click on Arabic is a real change.
        settings::Preferences().setString(LocaleService::preferenceKey, QStringLiteral("fr"));
    }

    void everyBuiltPageFollowsAndKeepsItsState()
    {
        switchOnTheSettingsPage();
        // A failed check inside the helper returns from the helper alone, so the slot has to stop
        // itself here.
        if (QTest::currentTestFailed())
            return;
        // A new start, after sign-out: the language last chosen.
        if (auth::Auth::instance().currentUser())
            test::await(auth::Auth::instance().signOut());
        // The first session's container died with the helper, so none of its provider values can
        // supply the language here.
        state::Container container;
        QMainWindow window;
        window.setCentralWidget(new VeloraDesktopApp(container));
        window.show();
        QTRY_COMPARE(container.read(localeProvider), QStringLiteral("ar"));
        QTRY_COMPARE(qApp->layoutDirection(), Qt::RightToLeft);
        // The translations are waited for because the next line dereferences them.
        QTRY_VERIFY(AppLocalizations::current());
        QCOMPARE(AppLocalizations::current()->languageCode(), QStringLiteral("ar"));
        // The start goes on to the sign-in page: no read of it is left running past the test.
        QTRY_VERIFY_WITH_TIMEOUT(shownChild<QWidget>(&window, QStringLiteral("loginScreen")), kWaitMs);
    }

private:
    // Uses the checks of Qt Test, which leave through a plain return, so it has to stay a void
    // function.
    void switchOnTheSettingsPage()
    {
        state::Container container;
        // Declared after the container and so destroyed before it: the app widget goes while the
        // container it was given still exists.
        QMainWindow window;
        window.setCentralWidget(new VeloraDesktopApp(container));
        window.resize(1280, 800);
        window.show();
        QTRY_VERIFY_WITH_TIMEOUT(shownChild<QWidget>(&window, QStringLiteral("loginScreen")), kWaitMs);
        typeSignIn(&window, ShellFixture::kDemoEmail, ShellFixture::kPassword);
        QTRY_VERIFY_WITH_TIMEOUT(shownChild<DesktopShell>(&window, QStringLiteral("desktopShell")), kWaitMs);
        DesktopShell *shell = shownChild<DesktopShell>(&window, QStringLiteral("desktopShell"));

        // A QPointer turns null when its widget is destroyed, which is how the loop further down
        // notices a page that was thrown away.
        QList<QPointer<QWidget>> pages;
        // The order matters twice: the list is read by position below, and 13, the settings page,
        // comes last so that it is the page on show when the chips are clicked.
        for (int index : {0, 3, 12, 13}) {
            container.set(desktopNavProvider, index);
            QTRY_COMPARE(shell->selectedIndex(), index);
            pages.append(shell->page(index));
        }
        QWidget *salon = pages[1];
        QWidget *statistics = pages[2];
        QWidget *settingsPage = pages[3];
        QTRY_COMPARE(labelText(salon, QStringLiteral("salonInfoName")), QStringLiteral("Salon Yasmine Beauté"));
        QCOMPARE(labelText(statistics, QStringLiteral("statisticsTitle")), QStringLiteral("Statistiques"));
        // State of the pages: a chosen period and the page on show.
        auto *threeMonths = statistics->findChild<QAbstractButton *>(QStringLiteral("statisticsPeriod_last3Months"));
        // click() works on the button directly, without a mouse event, as the settings page is now
        // the one on show.
        threeMonths->click();
        QCOMPARE(container.read(statisticsPeriodProvider), StatisticsPeriod::last3Months);
        const QString dashboardGreeting = labelText(pages[0], QStringLiteral("dashboardGreeting"));

        auto *arabic = settingsPage->findChild<LanguageChip *>(QStringLiteral("settingsLanguage_ar"));
        QTest::mouseClick(arabic, Qt::LeftButton);
        QTRY_COMPARE(qApp->layoutDirection(), Qt::RightToLeft);
        // The waits end here. The comparisons that follow are made once, so the other pages must
        // be translated by the time this title is.
        QTRY_COMPARE(labelText(statistics, QStringLiteral("statisticsTitle")), QStringLiteral("الإحصائيات"));
        QCOMPARE(labelText(settingsPage, QStringLiteral("settingsTitle")), QStringLiteral("الإعدادات"));
        QCOMPARE(salon->findChild<TitledCard *>(QStringLiteral("salonInfoCard"))->title(), QStringLiteral("المعلومات"));
        QCOMPARE(salon->findChild<TitledCard *>(QStringLiteral("salonHoursCard"))->title(),
                 QStringLiteral("ساعات العمل"));
        QVERIFY(labelText(pages[0], QStringLiteral("dashboardGreeting")) != dashboardGreeting);
        for (const QPointer<QWidget> &page : pages) {
            QVERIFY2(page, "a page was rebuilt");
            QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        }
        // The same pages, with their state.
        QCOMPARE(shell->page(12), statistics);
        QCOMPARE(shell->selectedIndex(), 13);
        QVERIFY(threeMonths->isChecked());
        QCOMPARE(container.read(statisticsPeriodProvider), StatisticsPeriod::last3Months);
        QVERIFY(arabic->isSelected());

        // Stored on the computer and copied to the owner's profile.
        QCOMPARE(settings::Preferences().string(LocaleService::preferenceKey), std::optional<QString>("ar"));
        const QString uid = auth::Auth::instance().currentUser()->uid;
        // Each retry reads the profile again, because the copy may arrive after the local
        // preference, which is compared without waiting.
        QTRY_COMPARE(test::await(cloud::Database::instance().doc(QStringLiteral("users/") + uid).get())
                         .data()
                         .value(QStringLiteral("lang"))
                         .toString(),
                     QStringLiteral("ar"));

        // Back to French, in place again.
        QTest::mouseClick(settingsPage->findChild<LanguageChip *>(QStringLiteral("settingsLanguage_fr")),
                          Qt::LeftButton);
        QTRY_COMPARE(qApp->layoutDirection(), Qt::LeftToRight);
        QTRY_COMPARE(labelText(settingsPage, QStringLiteral("settingsTitle")), QStringLiteral("Paramètres"));
        QCOMPARE(shell->page(13), settingsPage);
        // Leaves Arabic as the last choice, which the second session expects to find at its start.
        QTest::mouseClick(arabic, Qt::LeftButton);
        QTRY_COMPARE(qApp->layoutDirection(), Qt::RightToLeft);
    }
};

QTEST_MAIN(LanguageSwitchTest)
#include "language_switch_test.moc"
