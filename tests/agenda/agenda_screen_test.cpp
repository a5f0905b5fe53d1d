// The agenda page on the embedded backend, run under two zones (see CMakeLists.txt): columns
// and blocks, the current-time line, day navigation, linked scrolling and dragging.
#include "agenda/agenda_fixture.h"

#include "platform/clock.h"
#include "providers/owner_providers.h"
#include "screens/agenda/agenda_columns.h"
#include "screens/agenda/agenda_geometry.h"
#include "screens/agenda/agenda_header.h"
#include "screens/agenda/agenda_screen.h"
#include "widgets/appointment_detail_dialog.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <ctime>

namespace {

const QDate kToday(2025, 6, 11);

QDateTime localAt(const QDate &date, const QTime &time)
{
    return QDateTime(date, time, Qt::LocalTime);
}

// The time is read in the process's current zone and handed on as UTC, so 13:30 here is 13:30 on
// the page under whichever zone the run uses.
void setLocalNow(const QDateTime &local)
{
    ProviderFixture::setNow(local.toUTC());
}

// Builds the extra appointment fields. A null memberId leaves the assignedMemberId key out
// altogether, which is how a test books with nobody; an empty but non-null string would still be
// written.
cloud::ValueMap assigned(const QString &memberId, qint64 minutes, const QString &client = QStringLiteral("Lina"))
{
    cloud::ValueMap extra{{QStringLiteral("durationMinutes"), minutes}, {QStringLiteral("clientName"), client}};
    if (!memberId.isNull())
        extra.insert(QStringLiteral("assignedMemberId"), memberId);
    return extra;
}

QPushButton *button(AgendaScreen *page, const char *name)
{
    return page->findChild<QPushButton *>(QLatin1String(name));
}

// Which column a block stands in.
int columnOf(const AgendaScreen *page, const AgendaBlock &block)
{
    const AgendaColumns *columns = page->columns();
    for (int i = 0; i < columns->columnCount(); ++i) {
        if (columns->columnRect(i).contains(block.geometry().center()))
            return i;
    }
    return -1;
}

// Switches the process time zone for one scope. The previous value is read by the member
// initialiser, before the constructor body overwrites TZ, and is put back on destruction. tzset
// follows each change so that the C library takes up the new value. Objects that work with local
// time belong after the scope in a function, so that they are destroyed before the zone changes
// back.
struct ZoneScope
{
    QByteArray previous = qgetenv("TZ");
    explicit ZoneScope(const QByteArray &zone)
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        qputenv("TZ", previous);
        tzset();
    }
};

} // namespace

// Each test builds its own fixture, writes the salon's data and then creates the page from the
// fixture's container. The data take time to reach the page, so tests poll with the QTRY macros
// for a first result, such as the header names or the block count, before they check geometry with
// plain comparisons. Vertical positions are two pixels per minute from 08:00 plus 20: 10:00 gives
// 120 * 2 + 20 = 260.
class AgendaScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before every test function and every data row, so each starts at 13:30
    // even when the one before replaced the clock.
    void init() { setLocalNow(localAt(kToday, QTime(13, 30))); }
    void cleanup() { ProviderFixture::restoreClock(); }

    // At 940 wide, three columns can have about a third of the viewport each, above the minimum of
    // 280. Ten would get at most 94, so they stay at 280 and need 2800 pixels, more than the
    // viewport shows.
    void columnsShareThePageWidth_data()
    {
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<bool>("scrollsSideways");
        QTest::newRow("three members fill the page") << 3 << 940 << false;
        QTest::newRow("ten members are 280 wide and scroll") << 10 << 940 << true;
        QTest::newRow("no member: one column as wide as the page") << 0 << 940 << false;
    }

    void columnsShareThePageWidth()
    {
        QFETCH(int, members);
        QFETCH(int, pageWidth);
        QFETCH(bool, scrollsSideways);
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        for (int i = 0; i < members; ++i)
            f.addMember(salonId, QStringLiteral("Membre %1 Nom").arg(i));
        // An inactive member must get no column: if she were counted, the header would have one
        // name too many.
        f.addMember(salonId, QStringLiteral("Ancienne"), {}, false);
        auto *page = new AgendaScreen(f.container());
        f.show(page, pageWidth);
        QTRY_COMPARE(page->header()->names().size(), members);

        const int viewport = page->gridScroll()->viewport()->width();
        const int columns = std::max(members, 1);
        QCOMPARE(page->columns()->columnCount(), columns);
        const double expected = std::max(280.0, double(viewport) / columns);
        QCOMPARE(page->columns()->columnWidth(), expected);
        // The left edge of the column after the last one is the grid's full width; taking it from
        // the same geometry helper makes fractional column widths round alike.
        QCOMPARE(page->columns()->width(), AgendaGeometry::columnLeft(columns, expected));
        QCOMPARE(page->gridScroll()->horizontalScrollBar()->maximum() > 0, scrollsSideways);
        // The band spans the grid's viewport, so the two bars share one range.
        QCOMPARE(page->headerScroll()->width(), viewport);
        QCOMPARE(page->headerScroll()->horizontalScrollBar()->maximum(),
                 page->gridScroll()->horizontalScrollBar()->maximum());
        if (members > 0)
            QCOMPARE(page->header()->names().first(), QStringLiteral("Membre"));
    }

    // With 20 pixels above 08:00 and two per minute, 07:50 lands on 0 and is drawn, while 07:45
    // would land on -10 and is left out. At the other end 20:45 gives 765 * 2 + 20 = 1550 and is
    // drawn, while 20:50 would start at 1560 and is not. Heights are two pixels per minute with a
    // floor of 28, so 10 minutes give 28 rather than 20.
    void blocksArePlacedByTheirStoredTime_data()
    {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<int>("top"); // -1: not drawn
        QTest::addColumn<int>("height");
        QTest::newRow("07:55") << QTime(7, 55) << 30 << 10 << 60;
        QTest::newRow("07:50 is the first drawn") << QTime(7, 50) << 30 << 0 << 60;
        QTest::newRow("07:45 is not drawn") << QTime(7, 45) << 30 << -1 << 0;
        QTest::newRow("20:45") << QTime(20, 45) << 30 << 1550 << 60;
        QTest::newRow("20:50 is not drawn") << QTime(20, 50) << 30 << -1 << 0;
        QTest::newRow("10 minutes are 28 high") << QTime(10, 0) << 10 << 260 << 28;
        QTest::newRow("90 minutes") << QTime(13, 0) << 90 << 620 << 180;
        // The stored wall clock's day, whatever the computer's zone: an evening booking of
        // the day is on it.
        QTest::newRow("20:30 of the day") << QTime(20, 30) << 15 << 1520 << 30;
    }

    void blocksArePlacedByTheirStoredTime()
    {
        QFETCH(QTime, start);
        QFETCH(int, minutes);
        QFETCH(int, top);
        QFETCH(int, height);
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        const QString amal = f.addMember(salonId, QStringLiteral("Amal"));
        f.dashboard().addAppointment(salonId, DashboardFixture::wallClock(kToday, start), QStringLiteral("upcoming"),
                                     100, assigned(amal, minutes));
        // The same wall clock the day before and after never shows.
        f.dashboard().addAppointment(salonId, DashboardFixture::wallClock(kToday.addDays(-1), QTime(10, 0)),
                                     QStringLiteral("upcoming"), 100, assigned(amal, 30));
        f.dashboard().addAppointment(salonId, DashboardFixture::wallClock(kToday.addDays(1), QTime(10, 0)),
                                     QStringLiteral("upcoming"), 100, assigned(amal, 30));
        auto *page = new AgendaScreen(f.container());
        f.show(page);
        QTRY_COMPARE(page->header()->names(), QStringList{QStringLiteral("Amal")});
        // Absence can't be polled for, since an empty grid is also what the page has before its
        // appointments arrive; the fixed wait gives a wrong block time to turn up.
        if (top < 0) {
            QTest::qWait(200);
            QVERIFY(page->columns()->blocks().isEmpty());
            return;
        }
        QTRY_COMPARE(page->columns()->blocks().size(), 1);
        const AgendaBlock &block = page->columns()->blocks().first();
        QCOMPARE(block.geometry().y(), top);
        QCOMPARE(block.geometry().height(), height);
        QCOMPARE(block.timeText(),
                 start.toString(QStringLiteral("HH:mm")) + QStringLiteral(" - ")
                     + start.addSecs(minutes * 60).toString(QStringLiteral("HH:mm")));
        const QRect column = page->columns()->columnRect(0);
        // The block starts two pixels inside its column and leaves three at the right, so a column
        // 300 wide holds a block of 295.
        QCOMPARE(block.geometry().x(), column.left() + 2);
        QCOMPARE(block.geometry().width(), column.width() - 1 - 4);
    }

    void appointmentsGoToTheirMembersColumn()
    {
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        // Members come in name order.
        const QString amal = f.addMember(salonId, QStringLiteral("Amal"));
        const QString badia = f.addMember(salonId, QStringLiteral("Badia"));
        const QString gone = f.addMember(salonId, QStringLiteral("Chaima"), {}, false);
        auto add = [&](const QTime &at, const QString &member, const QString &client, const QString &status) {
            f.dashboard().addAppointment(salonId, DashboardFixture::wallClock(kToday, at), status, 100,
                                         assigned(member, 30, client));
        };
        add(QTime(9, 0), badia, QStringLiteral("b1"), QStringLiteral("upcoming"));
        add(QTime(10, 0), amal, QStringLiteral("a1"), QStringLiteral("completed"));
        // This booking and the next two have no column of their own: one names an inactive member,
        // one an id that no member has, and one has no member key at all.
        add(QTime(11, 0), gone, QStringLiteral("inactive"), QStringLiteral("cancelled"));
        add(QTime(12, 0), QStringLiteral("nobody"), QStringLiteral("unknown"), QStringLiteral("upcoming"));
        add(QTime(13, 0), QString(), QStringLiteral("none"), QStringLiteral("upcoming"));
        add(QTime(14, 0), amal, QStringLiteral("a2"), QStringLiteral("upcoming"));
        add(QTime(14, 0), amal, QStringLiteral("a3"), QStringLiteral("upcoming"));

        auto *page = new AgendaScreen(f.container());
        f.show(page);
        QTRY_COMPARE(page->columns()->blocks().size(), 7);
        QStringList placed;
        for (const AgendaBlock &block : page->columns()->blocks())
            placed.append(QStringLiteral("%1:%2").arg(columnOf(page, block)).arg(block.clientText()));
        // The day list is newest first; column 0 then takes the appointments of no active member.
        // a2 and a3 share their time: their order is the day list's, unspecified between them.
        QCOMPARE(QSet<QString>(placed.cbegin(), placed.cbegin() + 2), (QSet<QString>{"0:a2", "0:a3"}));
        // Column 0 holds Amal's own appointments first, down to the one at 10:00, and then the
        // others newest first, from 13:00, 12:00 and 11:00. It is not one list sorted by time.
        QCOMPARE(placed.mid(2), (QStringList{"0:a1", "0:none", "0:unknown", "0:inactive", "1:b1"}));
        // Two at the same time lie one over the other; the later in the column's order on top.
        const QList<AgendaBlock> &blocks = page->columns()->blocks();
        QCOMPARE(blocks[0].geometry(), blocks[1].geometry());
        // Both blocks cover the same rectangle, and the hit test must return the one painted last,
        // index 1, so that a click reaches the block the user sees.
        QCOMPARE(page->columns()->blockAt(blocks[0].geometry().center()), 1);
    }

    // Blocks under others are drawn only where they show, and lines only near the rows being
    // painted: the grid looks exactly as if every block were drawn in full, one over the
    // other, in either direction, also when only a band of it is painted.
    void coveredBlocksChangeNoPixel_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }

    void coveredBlocksChangeNoPixel()
    {
        QFETCH(Qt::LayoutDirection, direction);
        // Start minute and length from 08:00: one covered in full, one in part, two that touch,
        // a short one.
        const QList<std::pair<int, int>> day{{90, 20},  {60, 60},  {60, 90},  {75, 30},
                                             {120, 45}, {165, 45}, {170, 10}, {200, 120}};
        // In pixels, the first block spans 200 to 240, inside the second at 140 to 260, which the
        // third covers in turn at 140 to 320. The block that starts at minute 165 begins where the
        // one from minute 120 ends, at 350. The 10-minute one is raised to 28 pixels and spans 360
        // to 388.
        QList<AppointmentModel> column;
        for (int i = 0; i < day.size(); ++i) {
            AppointmentModel appointment;
            appointment.id = QString::number(i);
            appointment.clientName = QStringLiteral("Cliente %1").arg(i);
            appointment.serviceName = QStringLiteral("Brushing");
            appointment.dateTime = cloud::Timestamp::fromDateTime(
                QDateTime(kToday, QTime(8, 0), QTimeZone::utc()).addSecs(60 * day[i].first));
            appointment.durationMinutes = day[i].second;
            column.append(appointment);
        }
        // What the grid paints over a marker colour: no pixel is left unpainted.
        auto rendered = [](AgendaColumns &columns, const QRect &rows) {
            QImage image(columns.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::magenta);
            // The offset puts the rows at their own place in the image, so a band can be compared
            // with the same rectangle of the full picture. Leaving out the window-background flag
            // keeps Qt from filling the background first, so the marker colour stays wherever the
            // grid itself paints nothing.
            columns.render(&image, rows.topLeft(), QRegion(rows), QWidget::DrawChildren);
            return image;
        };
        AgendaColumns grid;
        grid.setLayoutDirection(direction);
        QList<qsizetype> first;
        for (qsizetype i = 0; i < column.size(); ++i)
            first.append(i);
        // Each inner list holds indices into the appointment list. The second column takes copies
        // of the first two appointments, at indices 8 and 9, so both columns have a covered block
        // and there are ten blocks in all.
        grid.setColumns(column + column.mid(0, 2), {first, {column.size(), column.size() + 1}}, 300);
        QCOMPARE(grid.blocks().size(), day.size() + 2);
        const QImage drawn = rendered(grid, grid.rect());

        AgendaColumns empty;
        empty.setLayoutDirection(direction);
        empty.setColumns({}, {{}, {}}, 300);
        // The expected picture starts from a grid with the same two columns and no blocks. The
        // blocks are then painted in list order, so a later one covers an earlier one by plain
        // overpainting.
        QImage expected = rendered(empty, empty.rect());
        QPainter painter(&expected);
        for (const AgendaBlock &block : grid.blocks())
            block.paint(painter, direction, false, {}, expected.rect());
        painter.end();
        QCOMPARE(drawn, expected);

        // Bands whose edges cut through the lines of the first blocks at every height.
        for (int top = 136; top < 200; top += 2) {
            // Each band is 25 rows high and starts two rows below the one before, from 136 to 198,
            // so the edges pass over the block tops at 140, 170 and 200. Only the band is
            // compared, because the rest of its image keeps the marker colour.
            const QRect band(0, top, grid.width(), 25);
            QCOMPARE(rendered(grid, band).copy(band), expected.copy(band));
        }
    }

    // Another day's appointments replace the blocks of the day before, none left behind; the
    // grid makes no widget for them.
    void anotherDayReplacesTheBlocks()
    {
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        const QString amal = f.addMember(salonId, QStringLiteral("Amal"));
        // The keys are days counted from kToday. Day 2 has no entry, so value(2) gives an empty
        // list and the last step expects an empty grid.
        const QMap<int, QStringList> clients{{0, {"a", "b", "c"}}, {1, {"d", "e"}}};
        for (auto day = clients.cbegin(); day != clients.cend(); ++day) {
            for (int i = 0; i < day->size(); ++i)
                f.dashboard().addAppointment(salonId,
                                             DashboardFixture::wallClock(kToday.addDays(day.key()), QTime(9 + i, 0)),
                                             QStringLiteral("upcoming"), 100, assigned(amal, 30, day->at(i)));
        }
        auto *page = new AgendaScreen(f.container());
        f.show(page);
        auto shownClients = [page] {
            QStringList names;
            for (const AgendaBlock &block : page->columns()->blocks())
                names.append(block.clientText());
            // Sorted because the grid holds the blocks of a column newest first, which would give
            // c, b, a.
            names.sort();
            return names;
        };
        QTRY_COMPARE(shownClients(), clients[0]);
        // Counted while three blocks are shown. The same number on days with two, three and no
        // blocks shows that no child widget is made for a block.
        const qsizetype widgets = page->columns()->findChildren<QWidget *>().size();
        for (const auto &[buttonName, day] : {std::pair{"agendaNextDay", 1}, std::pair{"agendaPreviousDay", 0},
                                              std::pair{"agendaNextDay", 1}, std::pair{"agendaNextDay", 2}}) {
            QTest::mouseClick(button(page, buttonName), Qt::LeftButton);
            QTRY_COMPARE(shownClients(), clients.value(day));
            QCOMPARE(page->columns()->blocks().size(), clients.value(day).size());
            QCOMPARE(page->columns()->findChildren<QWidget *>().size(), widgets);
        }
    }

    void nowLineFollowsTheClock()
    {
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        f.addMember(salonId, QStringLiteral("Amal"));
        f.addMember(salonId, QStringLiteral("Badia"));
        auto *page = new AgendaScreen(f.container());
        f.show(page);
        QTRY_COMPARE(page->header()->names().size(), 2);
        // 13:30 is 330 minutes after 08:00, which gives 330 * 2 + 20 = 680; the line's top is 12
        // pixels above that, at 668.
        QCOMPARE(page->columns()->nowLineTop(), std::optional<int>(668));
        auto *line = page->columns()->findChild<QWidget *>(QStringLiteral("agendaNowLine"));
        QVERIFY(line->isVisible());
        QCOMPARE(line->width(), page->columns()->width());
        QVERIFY(!button(page, "agendaTodayButton")->isVisible());

        delete page;

        // The clock runs on from 13:59:58: the line moves to 14:00 by itself.
        const QDateTime from = localAt(kToday, QTime(13, 59, 58)).toUTC();
        QElapsedTimer running;
        running.start();
        // The lambda keeps its own copies of the start time and of the started timer, so it stays
        // valid after this function returns, for as long as the override is in place.
        Clock::setOverride([from, running] { return from.addMSecs(running.elapsed()); });
        page = new AgendaScreen(f.container());
        f.show(page);
        QTRY_COMPARE(page->header()->names().size(), 2);
        // At 13:59 the top is 359 * 2 + 20 - 12 = 726, and at 14:00 it is 728. The clock needs two
        // seconds to get there, well within the four allowed, and this comparison has to run
        // before those two seconds have passed.
        QCOMPARE(page->columns()->nowLineTop(), std::optional<int>(726));
        QTRY_COMPARE_WITH_TIMEOUT(page->columns()->nowLineTop(), std::optional<int>(728), 4000);
        line = page->columns()->findChild<QWidget *>(QStringLiteral("agendaNowLine"));

        // The line belongs to today alone: on the next day nowLineTop has no value and the button
        // that leads back to today is shown instead.
        QTest::mouseClick(button(page, "agendaNextDay"), Qt::LeftButton);
        QTRY_VERIFY(!page->columns()->nowLineTop());
        QVERIFY(!line->isVisible());
        QVERIFY(button(page, "agendaTodayButton")->isVisible());
        QTest::mouseClick(button(page, "agendaTodayButton"), Qt::LeftButton);
        QTRY_VERIFY(page->columns()->nowLineTop().has_value());
    }

    // Around a clock change, moving by 24 hours can miss the expected date. From 00:30 on 2
    // November in New York, 24 hours end at 23:30 on the same day; from 00:30 on 10 March, going
    // back 24 hours gives 23:30 on 8 March and skips the 9th.
    void chevronsMoveByCalendarDays_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDateTime>("selected");
        QTest::addColumn<int>("step");
        QTest::addColumn<QDate>("expected");
        // Built in the row's zone when the test runs.
        QTest::newRow("New York, 25-hour day")
            << QByteArray("America/New_York") << QDateTime() << 1 << QDate(2025, 11, 3);
        QTest::newRow("New York, 23-hour day")
            << QByteArray("America/New_York") << QDateTime() << 1 << QDate(2025, 3, 10);
        QTest::newRow("New York, back over the 23-hour day")
            << QByteArray("America/New_York") << QDateTime() << -1 << QDate(2025, 3, 9);
        QTest::newRow("Casablanca, Ramadan starts (25 hours)")
            << QByteArray("Africa/Casablanca") << QDateTime() << 1 << QDate(2025, 2, 24);
        QTest::newRow("Casablanca, Ramadan ends (23 hours)")
            << QByteArray("Africa/Casablanca") << QDateTime() << 1 << QDate(2025, 4, 7);
        QTest::newRow("Casablanca, back over the 23-hour day")
            << QByteArray("Africa/Casablanca") << QDateTime() << -1 << QDate(2025, 4, 6);
        QTest::newRow("past the pickers' last date") << QByteArray() << QDateTime() << 1 << QDate(2030, 1, 1);
    }

    void chevronsMoveByCalendarDays()
    {
        QFETCH(QByteArray, zone);
        QFETCH(int, step);
        QFETCH(QDate, expected);
        // Declared before the fixture, so it is destroyed after it and the page never lives
        // through the switch back. A row without a zone keeps the one of the run.
        const ZoneScope scope(zone.isEmpty() ? qgetenv("TZ") : zone);
        // Times chosen so that exactly 24 hours would stay on the day or skip one.
        const QMap<QDate, QTime> startTimes{
            {QDate(2025, 11, 2), QTime(0, 30)},
            {QDate(2025, 3, 9), QTime(23, 30)},
            {QDate(2025, 2, 23), QTime(0, 30)},
            {QDate(2025, 4, 6), QTime(23, 30)},
        };
        // The start is worked out backwards from the expected date: the row for 3 November with
        // step 1 starts on 2 November. Steps back start at 00:30, and a date that is not in the
        // map, such as 31 December 2029, starts at noon.
        const QDate from = expected.addDays(-step);
        const QTime time = step < 0 ? QTime(0, 30) : startTimes.value(from, QTime(12, 0));
        AgendaFixture f;
        f.signInOwner();
        auto *page = new AgendaScreen(f.container());
        f.show(page);
        f.container().set(agendaSelectedDateProvider, localAt(from, time));
        QTRY_COMPARE(page->selectedDate().date(), from);
        QTest::mouseClick(button(page, step > 0 ? "agendaNextDay" : "agendaPreviousDay"), Qt::LeftButton);
        QTRY_COMPARE(page->selectedDate().date(), expected);
        // The time of day must survive the step; a move by a fixed number of hours would shift it
        // by one hour across a clock change.
        QCOMPARE(page->selectedDate().time(), time);
    }

    void headerAndGridScrollTogether()
    {
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        for (int i = 0; i < 8; ++i)
            f.addMember(salonId, QStringLiteral("Membre%1").arg(i));
        auto *page = new AgendaScreen(f.container());
        f.show(page);
        QTRY_COMPARE(page->header()->names().size(), 8);
        QScrollBar *grid = page->gridScroll()->horizontalScrollBar();
        QScrollBar *header = page->headerScroll()->horizontalScrollBar();
        auto aligned = [&] {
            // Each member's header cell stands over its column, on screen.
            for (int i = 0; i < 8; ++i) {
                const int cell = page->header()->mapTo(page, page->header()->cellRect(i).topLeft()).x();
                const int column = page->columns()->mapTo(page, page->columns()->columnRect(i).topLeft()).x();
                if (cell != column)
                    return false;
            }
            return header->value() == grid->value();
        };

        QSignalSpy gridMoves(grid, &QScrollBar::valueChanged);
        QSignalSpy headerMoves(header, &QScrollBar::valueChanged);
        grid->setValue(333);
        QCOMPARE(header->value(), 333);
        // One signal for each bar shows that the header's answer to the move doesn't come back to
        // the grid as a second change.
        QCOMPARE(gridMoves.count(), 1);
        QCOMPARE(headerMoves.count(), 1);
        header->setValue(120);
        QCOMPARE(grid->value(), 120);
        QCOMPARE(gridMoves.count(), 2);
        QVERIFY(aligned());

        // A new window width changes the viewport and with it the range of both bars. They must
        // agree at the maximum too, where unequal ranges would leave one bar short of the other.
        f.window().resize(1300, 760);
        QTRY_VERIFY(aligned());
        f.window().resize(700, 600);
        QTRY_VERIFY(aligned());
        grid->setValue(grid->maximum());
        QVERIFY(aligned());

        f.addMember(salonId, QStringLiteral("Nouvelle"));
        QTRY_COMPARE(page->header()->names().size(), 9);
        QVERIFY(aligned());

        page->setLayoutDirection(Qt::RightToLeft);
        QTRY_VERIFY(aligned());
        grid->setValue(250);
        QVERIFY(aligned());
        // Column 0 is on the leading side: at the right.
        QVERIFY(page->columns()->columnRect(0).left() > page->columns()->columnRect(1).left());
        // A loose upper bound on all moves so far: two bars that kept correcting each other after
        // a resize or a change of direction would push the count past it.
        QVERIFY(gridMoves.count() < 20);

        // Switched back while scrolled sideways, as a change of language does.
        page->setLayoutDirection(Qt::LeftToRight);
        QTRY_VERIFY(aligned());
        grid->setValue(90);
        page->setLayoutDirection(Qt::RightToLeft);
        QTRY_VERIFY(aligned());
    }

    // Tab walks the blocks and Enter opens the one it is on; assistive tools find each block,
    // its name and its place, and can press it.
    void keysAndAssistiveToolsReachTheBlocks()
    {
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        const QString amal = f.addMember(salonId, QStringLiteral("Amal"));
        for (const auto &[at, client] : {std::pair{QTime(9, 0), "a1"}, std::pair{QTime(11, 0), "a2"}})
            f.dashboard().addAppointment(salonId, DashboardFixture::wallClock(kToday, at), QStringLiteral("upcoming"),
                                         100, assigned(amal, 30, QString::fromLatin1(client)));
        auto *page = new AgendaScreen(f.container());
        f.show(page);
        AgendaColumns *columns = page->columns();
        QTRY_COMPARE(columns->blocks().size(), 2);
        f.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window()));

        QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(columns);
        QVERIFY(grid);
        QCOMPARE(grid->childCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const AgendaBlock &block = columns->blocks()[i];
            // The element's rectangle and childAt use screen coordinates, hence the mapping from
            // the grid's own. Both childAt and indexOfChild must lead back to the element that
            // child(i) returned.
            QAccessibleInterface *element = grid->child(i);
            QCOMPARE(element->text(QAccessible::Name), block.accessibleName());
            QCOMPARE(element->rect(), QRect(columns->mapToGlobal(block.geometry().topLeft()), block.geometry().size()));
            QCOMPARE(grid->childAt(element->rect().center().x(), element->rect().center().y()), element);
            QCOMPARE(grid->indexOfChild(element), i);
        }

        // Focus that arrives by Tab starts at block 0, and the next Tab goes on to block 1 inside
        // the grid instead of leaving for another widget.
        columns->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(columns->hasFocus());
        QCOMPARE(columns->focusedBlock(), 0);
        QTest::keyClick(columns, Qt::Key_Tab);
        QCOMPARE(columns->focusedBlock(), 1);
        QVERIFY(grid->child(1)->state().focused);
        QTest::keyClick(columns, Qt::Key_Return);
        QLabel *client = nullptr;
        QTRY_VERIFY((client = shown<QLabel>(&f.window(), QStringLiteral("detailClient"))));
        QCOMPARE(client->text(), columns->blocks()[1].clientText());
        // The first dialog has to be gone before the next one opens, or the lookup further down
        // could find the old label.
        QTest::mouseClick(shown<QWidget>(&f.window(), QStringLiteral("dialogCloseButton")), Qt::LeftButton);
        QTRY_VERIFY(!shown<QLabel>(&f.window(), QStringLiteral("detailClient")));

        grid->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY((client = shown<QLabel>(&f.window(), QStringLiteral("detailClient"))));
        QCOMPARE(client->text(), columns->blocks()[0].clientText());
    }

    void dragScrollsAndAClickOpensTheDetail()
    {
        AgendaFixture f;
        const QString salonId = f.signInOwner();
        QString first;
        for (int i = 0; i < 6; ++i) {
            const QString id = f.addMember(salonId, QStringLiteral("Membre%1").arg(i));
            if (i == 0)
                first = id;
        }
        f.dashboard().addAppointment(salonId, DashboardFixture::wallClock(kToday, QTime(9, 0)),
                                     QStringLiteral("completed"), 100, assigned(first, 120));
        auto *page = new AgendaScreen(f.container());
        f.show(page);
        QTRY_COMPARE(page->columns()->blocks().size(), 1);
        AgendaColumns *columns = page->columns();
        const QRect block = columns->blocks().first().geometry();
        QScrollBar *grid = page->gridScroll()->horizontalScrollBar();
        page->gridScroll()->ensureVisible(block.center().x(), block.center().y());
        // Scrolled by 200, the first 200 pixels of column 0 are out of view, so the press below is
        // made 20 pixels from the block's right edge. In a column 280 wide the block starts at 2
        // and is 275 wide, which puts the press at 257, 57 pixels into the viewport.
        grid->setValue(200);
        QCoreApplication::processEvents();

        // A drag that starts on the block scrolls and opens nothing.
        const QPoint start = block.topLeft() + QPoint(block.width() - 20, 60);
        QCOMPARE(columns->blockAt(start), 0);
        QTest::mousePress(columns, Qt::LeftButton, {}, start);
        // The pointer moves over the page, while the block moves with the content: the release
        // is on the block pressed.
        const QPoint pressedAt = columns->mapToGlobal(start);
        // The local position is worked out from the global one at each send, because the columns
        // widget itself moves under the pointer as the view scrolls.
        auto send = [columns](QEvent::Type type, const QPoint &global, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(columns->mapFromGlobal(global)), QPointF(global), button, held,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(columns, &event);
        };
        for (int dx = 10; dx <= 120; dx += 10)
            send(QEvent::MouseMove, pressedAt + QPoint(dx, 0), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(columns->blockAt(columns->mapFromGlobal(pressedAt + QPoint(120, 0))), 0);
        send(QEvent::MouseButtonRelease, pressedAt + QPoint(120, 0), Qt::LeftButton, Qt::NoButton);
        // The content follows the pointer, so a drag of 120 to the right lowers the scroll value
        // from 200 to 80.
        QCOMPARE(grid->value(), 80);
        QCoreApplication::processEvents();
        QVERIFY(!f.window().findChild<AppointmentDetailDialog *>());

        // Pressed on the block and released beside it opens nothing either.
        QTest::mousePress(columns, Qt::LeftButton, {}, block.topLeft() + QPoint(30, 30));
        QTest::mouseRelease(columns, Qt::LeftButton, {}, block.bottomLeft() + QPoint(30, 30));
        QCoreApplication::processEvents();
        QVERIFY(!f.window().findChild<AppointmentDetailDialog *>());

        // A click opens the detail; the block shows no status.
        QTest::mouseClick(columns, Qt::LeftButton, {}, block.topLeft() + QPoint(30, 30));
        QTRY_VERIFY(f.window().findChild<AppointmentDetailDialog *>());
        // The appointment was stored as completed, yet the name holds only the times, the client
        // and the service; Lina is the default client of assigned().
        QCOMPARE(columns->blocks().first().accessibleName(), QStringLiteral("09:00 - 11:00 Lina Brushing"));
    }
};

QTEST_MAIN(AgendaScreenTest)
#include "agenda_screen_test.moc"
