#include "dashboard/dashboard_fixture.h"

#include "platform/state/cells.h"
#include "screens/team/member_card.h"
#include "screens/team/team_screen.h"
#include "support/await_task.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QMainWindow>
#include <QTest>

class TeamScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
    }

    void grid()
    {
        m_fixture->signInDemoOwner();
        state::Container container;
        QMainWindow window;
        auto *screen = new TeamScreen(container);
        window.setCentralWidget(screen);
        window.resize(1040, 800);
        window.show();
        QTRY_VERIFY(!window.findChildren<MemberCard *>().isEmpty());
        QTest::qWait(200);
        for (MemberCard *card : window.findChildren<MemberCard *>())
            qDebug() << card->objectName() << card->geometry() << card->isVisible() << card->parentWidget()->geometry();
    }

private:
    std::unique_ptr<DashboardFixture> m_fixture;
};

QTEST_MAIN(TeamScreenTest)
#include "team_screen_test.moc"
