// Pictures of the team page: the member grid, the team by service, the add and member dialogs
// and the deletion's confirmation, in French and Arabic at both window sizes.
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

namespace {

// Position of the page in the shell's page order, counted from 0.
constexpr int kTeamPage = 5;

// Clicks the visible button of that name. A missing button fails the test but returns from this
// helper alone, so the caller's next line still runs.
void click(QWidget *root, const QString &name)
{
    auto *button = shownChild<QAbstractButton>(root, name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace

class TeamScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void team_data() { ScreenshotSession::addVariants(); }

    void team()
    {
        SCREENSHOT_SESSION(session);
        QWidget *window = &session.window();
        session.showPage(kTeamPage);
        QTRY_VERIFY(shownChild<QWidget>(window, QStringLiteral("teamGrid")));
        session.save(QStringLiteral("team_members"));

        click(window, QStringLiteral("teamAddButton"));
        QTRY_VERIFY(shownChild<QWidget>(window, QStringLiteral("addMemberForm")));
        auto *role = shownChild<QComboBox>(window, QStringLiteral("memberRoleField"));
        // Picks the second entry, so the picture shows the form with a role other than the first.
        role->setCurrentIndex(1);
        session.save(QStringLiteral("team_add_member"));
        click(window, QStringLiteral("dialogCloseButton"));
        QTRY_VERIFY(!shownChild<QWidget>(window, QStringLiteral("addMemberForm")));

        // Card names end in something that differs per member, so they are found by their prefix.
        // Hidden ones are left out, because a click must land on a card that is on the screen.
        QList<QAbstractButton *> cards;
        for (QAbstractButton *card : window->findChildren<QAbstractButton *>()) {
            if (card->objectName().startsWith(QLatin1String("memberCard_")) && card->isVisible())
                cards.append(card);
        }
        // Without this check, first() would be called on an empty list.
        QVERIFY(!cards.isEmpty());
        QTest::mouseClick(cards.first(), Qt::LeftButton);
        QTRY_VERIFY(shownChild<QWidget>(window, QStringLiteral("memberForm")));
        session.save(QStringLiteral("team_member_dialog"));
        click(window, QStringLiteral("memberDeleteButton"));
        QTRY_VERIFY(shownChild<QWidget>(window, QStringLiteral("confirmDialogCancel")));
        session.save(QStringLiteral("team_delete_confirm"));
        // Closes from the inside out: the confirmation lies over the member dialog, so it is
        // cancelled first, which also keeps the member.
        click(window, QStringLiteral("confirmDialogCancel"));
        click(window, QStringLiteral("dialogCloseButton"));
        // The chip lies on the page beneath, so the dialog must be gone before it is clicked.
        QTRY_VERIFY(!shownChild<QWidget>(window, QStringLiteral("memberForm")));

        click(window, QStringLiteral("teamByServiceChip"));
        QTRY_VERIFY(shownChild<QWidget>(window, QStringLiteral("priorityList")));
        session.save(QStringLiteral("team_by_service"));
    }
};

QTEST_MAIN(TeamScreenshots)
#include "team_screenshots.moc"
