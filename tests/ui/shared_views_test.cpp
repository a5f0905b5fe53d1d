/*
 * Checks shared widgets by what they show: they are laid out, rendered into images and judged by
 * their pixels, their visible labels or the paint events they get. The application theme is
 * applied once before the first test, so the measured fonts and sizes are the real ones. Labels
 * and the calendar are found by object name, so renaming those objects breaks the tests. Results
 * that come later through the event loop, such as a photo's status or a new type size, are waited
 * for with the QTRY macros.
 */
#include "platform/ui/network_image.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/desktop_dialog.h"
#include "widgets/member_avatar.h"
#include "widgets/page_frame.h"
#include "widgets/stat_card.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Counts the paint events `widget` receives while it lives.
class PaintCounter : public QObject
{
public:
    // Qt drops a destroyed filter from the widget by itself, so the counter can simply go out of
    // scope.
    PaintCounter(QWidget *widget, int *paints) : m_paints(paints) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++*m_paints;
        // False passes the event on to the widget, so that counting doesn't stop the painting.
        return false;
    }

private:
    // Borrowed from the test: the int has to outlive this object.
    int *m_paints;
};

// Pixels close to `color` in an image of the widget.
int pixelsNear(const QImage &image, QColor color, int tolerance = 40)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // The distance is the sum over the three channels: with a tolerance of 40, a colour
            // off by 10, 10 and 20 counts, one off by 15, 15 and 15 doesn't. Pixels of alpha 200
            // or less are left out, which drops clear corners and the faint edges of round shapes.
            if (std::abs(p.red() - color.red()) + std::abs(p.green() - color.green())
                        + std::abs(p.blue() - color.blue())
                    <= tolerance
                && p.alpha() > 200)
                ++count;
        }
    }
    return count;
}

QImage render(QWidget &widget)
{
    // grab() also paints a widget that was never shown, so the avatars need no window. Converting
    // to one format keeps the pixel checks independent of the platform's own.
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Gives object names, not the texts, in the fixed order below; a label that is missing or hidden
// is left out.
QStringList visibleLines(const StatCard &card)
{
    QStringList lines;
    for (const char *name : {"statCardTitle", "statCardValue", "statCardSubtitle"}) {
        auto *label = card.findChild<QLabel *>(QLatin1String(name));
        // Asks whether the label would show if the card did. isVisible() would be false for the
        // labels of a card that isn't shown itself.
        if (label && label->isVisibleTo(&card))
            lines << QLatin1String(name);
    }
    return lines;
}

} // namespace

class SharedViewsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The date picker's month fits its box in every language: seven day names, both arrows, OK.
    void datePickerFitsItsBox_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("fr") << QLocale(QLocale::French, QLocale::France);
        QTest::newRow("ar") << QLocale(QLocale::Arabic, QLocale::Morocco);
    }
    void datePickerFitsItsBox()
    {
        QFETCH(QLocale, locale);
        // A fixed day keeps the displayed month, and so the measured width, the same on each run.
        const QDate today(2025, 6, 11);
        DatePickerDialog picker(DatePickerRequest{today, today.addDays(-30), today.addDays(365), locale, {}});
        // Lays out the Arabic row from right to left, whatever the direction of the application.
        picker.setLayoutDirection(locale.textDirection());
        auto *calendar = picker.findChild<QCalendarWidget *>(QStringLiteral("datePickerCalendar"));
        QVERIFY(calendar);
        // Of a box 380 wide, the body margin goes off on both sides. The minimum hint is compared
        // because a calendar that needs more than this room can't be shown whole.
        QVERIFY2(calendar->minimumSizeHint().width() <= 380 - 2 * DesktopDialog::kBodyMargin,
                 qPrintable(QString::number(calendar->minimumSizeHint().width())));
    }

    // Qt Test calls this before the first test wherever it stands among the slots, so the date
    // picker above is measured with the theme too.
    void initTestCase() { AppTheme::apply(*qApp); }

    // The page and a text on it changed in one turn: the text is painted once, not once with
    // the page and again with the changed widgets.
    void aPageChangedWithATextOnItPaintsTheTextOnce()
    {
        QWidget window;
        window.resize(400, 300);
        PageFrame *frame = PageFrame::fill(&window, QStringLiteral("sample"), 0);
        auto *label = new QLabel(QStringLiteral("Avant"), frame->page());
        frame->column()->addWidget(label);
        frame->column()->addStretch(1);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Lets the paints that follow the first exposure pass, so that counting starts from a
        // settled window.
        QTest::qWait(100);
        int paints = 0;
        PaintCounter counter(label, &paints);

        // Both changes are made before control returns to the event loop. Each only schedules
        // painting, which gives Qt the chance to do it in one go.
        frame->page()->update();
        label->setText(QStringLiteral("Après"));
        QTRY_VERIFY(paints > 0);
        // The wait above ends at the first paint. A second one would come slightly later, and
        // without this pause it would be missed.
        QTest::qWait(100);
        QCOMPARE(paints, 1);
        QCOMPARE(frame->page()->grab().toImage().pixelColor(2, 2), QColor::fromRgb(AppTheme::kPageBackground));
    }

    void initials_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // Leading, trailing and doubled blanks make no empty words, and the third word is ignored.
        QTest::newRow("three words in blanks") << QStringLiteral("  marie  claire dupont ") << QStringLiteral("MC");
        QTest::newRow("one word") << QStringLiteral("sofia") << QStringLiteral("S");
        // A name without a single word, whether null or only blanks, gives a question mark.
        QTest::newRow("empty") << QString() << QStringLiteral("?");
        QTest::newRow("blank") << QStringLiteral("   ") << QStringLiteral("?");
        QTest::newRow("tab and newline between") << QStringLiteral("ana\t\nlopez") << QStringLiteral("AL");
        QTest::newRow("already upper case") << QStringLiteral("Yasmine Benali") << QStringLiteral("YB");
        QTest::newRow("arabic") << QStringLiteral("سارة أحمد") << QStringLiteral("سأ");
        QTest::newRow("accented") << QStringLiteral("élodie ébrard") << QStringLiteral("ÉÉ");
        // Each of the two script characters takes two UTF-16 units, so taking one QChar would cut
        // the first in half. In the expected text the \U escape ends after eight digits, and the B
        // behind it is the initial of bella.
        QTest::newRow("a character outside the basic plane is kept whole")
            << QStringLiteral("\U0001D49C\U0001D4B7 bella") << QStringLiteral("\U0001D49CB");
        QTest::newRow("no-break space is white space") << QStringLiteral("lina\u00A0karim") << QStringLiteral("LK");
    }
    void initials()
    {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(MemberAvatar::initialsOf(name), initials);
    }

    void avatarWithoutPhotoShowsTheInitials_data()
    {
        QTest::addColumn<bool>("hasAddress");
        QTest::newRow("no address") << false;
        QTest::newRow("empty address") << true;
    }
    void avatarWithoutPhotoShowsTheInitials()
    {
        QFETCH(bool, hasAddress);
        // An absent address and an empty one must look the same: initials and no photo object.
        MemberAvatar avatar(QStringLiteral("Marie Claire"),
                            hasAddress ? std::optional<QString>(QString()) : std::nullopt, 20);
        // The third argument works as a radius: 20 gives a widget 40 wide.
        QCOMPARE(avatar.size(), QSize(40, 40));
        QCOMPARE(avatar.shownText(), QStringLiteral("MC"));
        QVERIFY(!avatar.photo());
        const QImage image = render(avatar);
        // The letters are thin and blended at their edges, so a few pixels are enough. The disc
        // covers about 1257 of the 1600 pixels (3.14 * 20 * 20), and more than 400 must have its
        // colour almost exactly.
        QVERIFY(pixelsNear(image, QColor::fromRgb(MemberAvatar::kInitialsColor)) > 10);
        QVERIFY(pixelsNear(image, QColor::fromRgb(MemberAvatar::kDefaultBackground), 6) > 400);
    }

    void avatarWithAnUnloadablePhotoIsAPlainDisc()
    {
        QTemporaryDir dir;
        // The file is never created, so the load fails without any network.
        const QString address = QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing.jpg"))).toString();
        const QColor background(0xFFDDE6F5);
        MemberAvatar avatar(QStringLiteral("Marie Claire"), address, 20, background);
        // The photo object exists as soon as there is an address, before the load has ended, so
        // its status can be polled.
        QVERIFY(avatar.photo());
        QTRY_COMPARE(avatar.photo()->status(), ui::NetworkImage::Status::Failed);
        // The initials don't come back after a failed load. The disc stays empty, in the
        // background handed in.
        QCOMPARE(avatar.shownText(), QString());
        const QImage image = render(avatar);
        QCOMPARE(image.pixelColor(20, 20), background);
        QCOMPARE(pixelsNear(image, QColor::fromRgb(MemberAvatar::kInitialsColor)), 0);
    }

    void avatarShowsItsLoadedPhoto()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("red.png"));
        // Not square, unlike the avatar, so the photo has to be fitted to the disc.
        QImage red(64, 48, QImage::Format_RGB32);
        red.fill(Qt::red);
        // PNG loses nothing, so the centre pixel can be compared with pure red exactly.
        QVERIFY(red.save(file));
        MemberAvatar avatar(QStringLiteral("Marie"), QUrl::fromLocalFile(file).toString(), 18);
        QTRY_COMPARE(avatar.photo()->status(), ui::NetworkImage::Status::Loaded);
        const QImage image = render(avatar);
        QCOMPARE(image.pixelColor(18, 18), QColor(Qt::red));
        // Round: the corners stay clear.
        QVERIFY(image.pixelColor(0, 0) != QColor(Qt::red));
    }

    void statCardLines_data()
    {
        QTest::addColumn<std::optional<QString>>("subtitle");
        QTest::addColumn<int>("lines");
        // Only an absent subtitle gives up its line; an empty one keeps it, which makes 3 lines
        // and not 2.
        QTest::newRow("no subtitle") << std::optional<QString>() << 2;
        QTest::newRow("empty subtitle") << std::optional<QString>(QString()) << 3;
        QTest::newRow("subtitle") << std::optional<QString>(QStringLiteral("ce mois")) << 3;
    }
    void statCardLines()
    {
        QFETCH(std::optional<QString>, subtitle);
        QFETCH(int, lines);
        StatCard card(QStringLiteral("Revenus"), QStringLiteral("1 250 MAD"), QStringLiteral("payments"),
                      QColor(0xFF558148), subtitle);
        QCOMPARE(visibleLines(card).size(), lines);
    }

    void anEmptySubtitleStillTakesItsLine()
    {
        const QColor accent(0xFF3B82F6);
        StatCard without(QStringLiteral("Clients"), QStringLiteral("12"), QStringLiteral("people"), accent);
        // QString() becomes a subtitle that is present but empty, whereas the card above leaves
        // the argument out.
        StatCard empty(QStringLiteral("Clients"), QStringLiteral("12"), QStringLiteral("people"), accent, QString());
        StatCard filled(QStringLiteral("Clients"), QStringLiteral("12"), QStringLiteral("people"), accent,
                        QStringLiteral("+3"));
        QVERIFY(empty.sizeHint().height() > without.sizeHint().height());
        QCOMPARE(empty.sizeHint().height(), filled.sizeHint().height());
    }

    // A value too wide for its card gets a smaller type once the card has its width, and its
    // type again follows the width and the value.
    void statCardFitsItsValueToItsWidth()
    {
        StatCard card(QStringLiteral("Revenus"), QStringLiteral("1 250 MAD"), QStringLiteral("payments"),
                      QColor(0xFF558148), QString());
        auto *value = card.findChild<QLabel *>(QStringLiteral("statCardValue"));
        // Finds the type size by comparing the label's font with the bold text fonts from 22 down
        // to 14; 0 means that none of them matched.
        const auto typeSize = [value] {
            for (int size = 22; size >= 14; --size) {
                if (value->font() == AppFonts::text(size, QFont::Bold))
                    return size;
            }
            return 0;
        };
        card.resize(400, card.sizeHint().height());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QCOMPARE(typeSize(), 22);

        card.setValue(QStringLiteral("1 234 567 890 MAD"));
        card.resize(220, card.height());
        QTRY_VERIFY(typeSize() < 22);
        // Either the value fits its label, or the smallest size is reached, where it may still be
        // too wide.
        QVERIFY(typeSize() == 14 || value->fontMetrics().horizontalAdvance(value->text()) <= value->width());

        // The size must also grow back: the same long value at 700 wide returns to 22.
        card.resize(700, card.height());
        QTRY_COMPARE(typeSize(), 22);
        card.setValue(QStringLiteral("12"));
        QCOMPARE(typeSize(), 22);
    }

    void statCardTintsItsIconTile()
    {
        const QColor accent(0xFF3B82F6);
        StatCard card(QStringLiteral("Clients"), QStringLiteral("12"), QStringLiteral("people"), accent);
        card.resize(280, card.sizeHint().height());
        card.show();
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        const QImage image = render(card);
        // The icon in the accent colour, on the same colour at 10 % over white.
        QVERIFY(pixelsNear(image, accent, 30) > 20);
        // Each channel is mixed with white. For the accent's red, 0x3B = 59, this is 1 - 0.1 * (1
        // - 59 / 255) = 0.923, or about 235 of 255.
        QColor tile = QColor::fromRgbF(1 - 0.1 * (1 - accent.redF()), 1 - 0.1 * (1 - accent.greenF()),
                                       1 - 0.1 * (1 - accent.blueF()));
        // White is 20 off in red alone, so a tolerance of 8 keeps the card's white pixels out of
        // the count.
        QVERIFY(pixelsNear(image, tile, 8) > 300);
    }
};

QTEST_MAIN(SharedViewsTest)
#include "shared_views_test.moc"
