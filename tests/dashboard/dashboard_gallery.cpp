// Renders the dashboard on the demo salon to PNG files, in French and in Arabic, for review.
#include "dashboard/dashboard_fixture.h"

#include "platform/state/cells.h"
#include "screens/dashboard/dashboard_screen.h"
#include "services/app_localizations.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QDir>
#include <QScrollArea>
#include <QTest>
#include <QTimeZone>

class DashboardGallery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The theme goes on the application before a screen exists, so both pictures are drawn
        // with it.
        AppTheme::apply(*qApp);
        QDir().mkpath(QStringLiteral(DASHBOARD_GALLERY_DIR));
        // The clock is set before the demo salon is seeded, because its appointments are dated
        // from the clock's now; both languages then show the same days.
        ProviderFixture::setNow(QDateTime(QDate(2025, 6, 11), QTime(15, 0), QTimeZone::utc()));
        m_fixture = std::make_unique<DashboardFixture>();
        m_fixture->signInDemoOwner();
    }

    void render_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("fr") << "fr";
        QTest::newRow("ar") << "ar";
    }

    void render()
    {
        QFETCH(QString, language);
        DashboardFixture::useLanguage(language);
        // Declared before the screen, which keeps using it, so it is destroyed after it.
        state::Container container;
        DashboardScreen screen(container);
        screen.resize(1280, 900);
        screen.show();
        // A fixed wait, since no single signal marks the page complete; the height read below
        // depends on what has loaded by then.
        QTest::qWait(600);
        // The whole page, not only what fits in the window.
        auto *page = screen.findChild<QWidget *>(QStringLiteral("dashboardPage"));
        screen.resize(1280, page->sizeHint().height() + 4);
        // Lets the enlarged window lay itself out before the grab.
        QTest::qWait(200);
        const QString file = QStringLiteral(DASHBOARD_GALLERY_DIR "/dashboard_%1.png").arg(language);
        QVERIFY(screen.grab().save(file));
        std::printf("%s\n", qPrintable(file));
    }

private:
    std::unique_ptr<DashboardFixture> m_fixture;
};

QTEST_MAIN(DashboardGallery)
#include "dashboard_gallery.moc"
