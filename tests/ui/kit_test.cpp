/*
 * Checks the interface kit's widgets by running them in a real window and reading back their
 * geometry, state and painted pixels. Each test, and each data row of a test, gets a fresh main
 * window from init() and loses it in cleanup(), which also undoes a change of reading direction.
 * Where a widget acts on a timer, an animation or a posted event, the tests poll with the QTRY
 * macros; a plain comparison is used where the result has to be there at once. Text placement is
 * judged by scanning a grabbed image for pixels that are not white, so those tests need the white
 * page made for them.
 */
#include "platform/ui/choice_chip.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/network_image.h"
#include "platform/ui/pill_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/rounded_fill.h"
#include "platform/ui/toggle_switch.h"
#include "platform/ui/transient_message.h"
#include "theme/app_theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>
#include <utility>

using ui::MessageKind;
using ui::showTransientMessage;
using ui::TransientMessage;

namespace {

// Runs an action when a widget is hidden.
class OnHide : public QObject
{
public:
    // Watches the widget through an event filter and is itself no child of it. The action runs
    // during the hide event, while the widget still exists, and whatever it captures must live
    // until then.
    OnHide(QWidget *widget, std::function<void()> action) : m_action(std::move(action))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The action is taken out of the member before it is called, so a further hide event, even
        // one caused by the action itself, finds nothing to run. The event is then passed on and
        // the widget hides as usual.
        if (event->type() == QEvent::Hide && m_action)
            std::exchange(m_action, nullptr)();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// Searches at every depth, because the bar is a child of the central widget rather than of the
// window. Hidden bars count too, so an empty list means that the bar has been destroyed and not
// merely hidden.
QList<TransientMessage *> messagesIn(QWidget *window)
{
    return window->findChildren<TransientMessage *>(QStringLiteral("transientMessage"));
}

// Where a label's text is drawn inside it: the first and last columns that differ from the
// white page behind it.
std::pair<int, int> inkColumns(QWidget *page, QLabel *label)
{
    // The page is grabbed, not the label, so the white background is in the image. The label must
    // be a direct child of the page: its geometry is then in page coordinates, and column 0 of the
    // image is the label's left edge.
    const QImage image = page->grab(label->geometry()).toImage();
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Even a faint edge pixel of a smoothed letter counts as ink, so the background has to
            // be exactly white.
            if (image.pixelColor(x, y) != Qt::white) {
                if (first < 0)
                    first = x;
                last = x;
                // One inked pixel settles the column. The last column keeps moving right as the
                // scan goes on, while the first is set once.
                break;
            }
        }
    }
    // Both values stay -1 when nothing was drawn.
    return {first, last};
}

enum class Side { Left, Right, Centre };

// Compares the empty space on both sides of the text. In a label 400 wide with ink from column 2
// to 81, 2 columns are free before it and 400 - 1 - 81 = 318 after it, so the text is on the left.
// The label must have drawn something and be clearly wider than its text, or the two gaps say
// nothing about its side.
Side sideOfText(QWidget *page, QLabel *label)
{
    const auto [first, last] = inkColumns(page, label);
    const int before = first;
    const int after = label->width() - 1 - last;
    // Centred text rarely leaves equal gaps, because of rounding and the space around letters, so
    // a difference of up to 4 pixels passes: 150 and 153 are centred.
    if (std::abs(before - after) <= 4)
        return Side::Centre;
    return before < after ? Side::Left : Side::Right;
}

// Makes the background that inkColumns() measures against. The page is added to a window already
// on screen, so it stays hidden until the test shows it. Setting the direction explicitly also
// cuts the page off from later changes of the application's direction.
QWidget *whitePage(QWidget *parent, Qt::LayoutDirection direction)
{
    auto *page = new QWidget(parent);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, Qt::white);
    page->setPalette(palette);
    page->setLayoutDirection(direction);
    page->setGeometry(0, 0, 600, 200);
    return page;
}

} // namespace

// Qt Test runs the private slots as tests and calls init() and cleanup() around each one. A slot
// ending in _data fills the table for the test of the same name, which then runs once per row.
class KitTest : public QObject
{
    Q_OBJECT

private:
    // Becomes null by itself when the window is deleted.
    QPointer<QMainWindow> m_window;

private Q_SLOTS:
    // The application's own style, which decides where labels put their text.
    void initTestCase() { AppTheme::apply(*qApp); }

    // Waiting until the window is exposed matters: visibility checks, layouts and hover or focus
    // handling depend on a window that is really on screen.
    void init()
    {
        m_window = new QMainWindow;
        m_window->setCentralWidget(new QWidget);
        m_window->resize(900, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        // Deletes at once rather than later, so bars and timers of this test cannot reach into the
        // next one. Widgets that a test made on its stack are already gone by now and have left
        // their parent, so they are not deleted twice.
        delete m_window;
        // The direction belongs to the whole application and would otherwise carry over. It is
        // reset after the window is gone, so no widget of the finished test reacts to it,
        // including those with callbacks that refer to the test's local variables.
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Each message has its full time on screen, in the order they were given, then the bar goes.
    void messagesWaitTheirTurnAndThenGoAway()
    {
        // A widget deep in the window is passed on purpose: the bar has to be found and shared for
        // the window, whichever of its widgets asks.
        QWidget *deep = new QLabel(m_window->centralWidget());
        TransientMessage *shown = showTransientMessage(deep, QStringLiteral("Trop de tentatives."), MessageKind::Error);
        QElapsedTimer clock;
        clock.start();
        // The second call returns the bar already showing, and the text stays the first one's
        // until its time is over.
        QCOMPARE(showTransientMessage(deep, QStringLiteral("Annulée."), MessageKind::Warning), shown);
        QCOMPARE(messagesIn(m_window).size(), 1);
        QCOMPARE(shown->text(), QStringLiteral("Trop de tentatives."));
        QCOMPARE(shown->kind(), MessageKind::Error);

        QTRY_COMPARE_WITH_TIMEOUT(shown->text(), QStringLiteral("Annulée."), 15000);
        // The clock starts just after the first message is shown, and timers may fire slightly
        // early, so 50 ms of slack is allowed.
        QVERIFY(clock.elapsed() >= TransientMessage::kDurationMs - 50);
        QCOMPARE(shown->kind(), MessageKind::Warning);
        QVERIFY(shown->isVisible());
        // Counted from the first message: the poll above may see the second one late.
        QTRY_VERIFY_WITH_TIMEOUT(messagesIn(m_window).isEmpty(), 15000);
        QVERIFY(clock.elapsed() >= 2 * TransientMessage::kDurationMs - 50);
    }

    // A press repeated while its message shows does not line up copies of it.
    void theSameMessageTwiceIsShownOnce()
    {
        TransientMessage *shown = showTransientMessage(m_window, QStringLiteral("Erreur: réseau"), MessageKind::Error);
        // Both kinds of repeat are tried: here of the message on screen, and below of one that is
        // still waiting its turn.
        showTransientMessage(m_window, QStringLiteral("Erreur: réseau"), MessageKind::Error);
        showTransientMessage(m_window, QStringLiteral("Enregistré"), MessageKind::Success);
        showTransientMessage(m_window, QStringLiteral("Enregistré"), MessageKind::Success);
        QTRY_COMPARE_WITH_TIMEOUT(shown->text(), QStringLiteral("Enregistré"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(messagesIn(m_window).isEmpty(), 15000);
    }

    // A message given while the bar leaves gets a bar of its own.
    void aMessageGivenAsTheBarLeavesIsShown()
    {
        TransientMessage *first = showTransientMessage(m_window, QStringLiteral("Un"), MessageKind::Plain);
        QPointer<TransientMessage> second;
        // The second message is asked for from inside the first bar's hide event, when that bar
        // still exists but can no longer show anything. Reusing it would lose the message.
        OnHide showAnother(first, [&] { second = showTransientMessage(m_window, QStringLiteral("Deux")); });
        // The pointer is set when the first bar hides. The next check then waits until the old bar
        // is destroyed and the new one alone is left.
        QTRY_VERIFY_WITH_TIMEOUT(second, 15000);
        QTRY_COMPARE(messagesIn(m_window).size(), 1);
        QVERIFY(second->isVisible());
        QCOMPARE(second->text(), QStringLiteral("Deux"));
    }

    void theMessageSpansTheBottomOfTheWindow()
    {
        TransientMessage *message = showTransientMessage(m_window, QStringLiteral("Bonjour"));
        // The bar is a child of the central widget, so its geometry can be compared directly with
        // that widget's own rectangle, which starts at 0, 0.
        QWidget *area = m_window->centralWidget();
        QCOMPARE(message->parentWidget(), area);
        QCOMPARE(message->geometry().bottom(), area->rect().bottom());
        QCOMPARE(message->width(), area->width());
        m_window->resize(1000, 700);
        // Polled because the central widget and the bar may get their new sizes from events
        // handled after resize() returns.
        QTRY_COMPARE(message->geometry().bottom(), area->rect().bottom());
        QCOMPARE(message->width(), area->width());
    }

    // A QLabel left to choose its format would take this text for markup, hide the tags and make
    // the name bold. The message must come out letter for letter.
    void theMessageShowsPlainText()
    {
        TransientMessage *message =
            showTransientMessage(m_window, QStringLiteral("<b>Nom</b> & <i>x</i>"), MessageKind::Warning);
        auto *label = message->findChild<QLabel *>(QStringLiteral("transientMessageText"));
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), QStringLiteral("<b>Nom</b> & <i>x</i>"));
    }

    void messageColoursByKind()
    {
        QCOMPARE(TransientMessage::backgroundColor(MessageKind::Success), QColor(0xFF558148));
        QVERIFY(TransientMessage::backgroundColor(MessageKind::Error).red() > 200);
        const QColor warning = TransientMessage::backgroundColor(MessageKind::Warning);
        // Hues between 15 and 45 are the oranges, and a lightness under 64 of 255 is near black.
        // Ranges leave room to adjust these shades, while the success colour is fixed exactly.
        QVERIFY(warning.hue() > 15 && warning.hue() < 45);
        QVERIFY(TransientMessage::backgroundColor(MessageKind::Plain).lightness() < 64);
    }

    void flowLayoutStartsRowsOnTheReadingSide_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void flowLayoutStartsRowsOnTheReadingSide()
    {
        QFETCH(Qt::LayoutDirection, direction);
        // Lives on the stack and takes its layout and chips with it when the test function ends,
        // before cleanup() deletes the window.
        QWidget host(m_window->centralWidget());
        host.setLayoutDirection(direction);
        auto *flow = new ui::FlowLayout(&host, 8, 6);
        QList<ui::ChoiceChip *> chips;
        for (const char *text : {"Tous", "Coiffure", "Ongles", "Maquillage"}) {
            auto *chip = new ui::ChoiceChip(QString::fromUtf8(text));
            // A fixed size keeps the expected positions independent of the font and the style.
            chip->setFixedSize(100, 32);
            flow->addWidget(chip);
            chips << chip;
        }
        host.setGeometry(0, 0, 330, flow->heightForWidth(330));
        host.show();
        // Places the chips now instead of when the posted layout request is handled, so the
        // positions can be compared straight away.
        flow->activate();
        // Three chips fit in 330 (3 × 100 + 2 × 8); the fourth wraps.
        QCOMPARE(flow->heightForWidth(330), 32 + 6 + 32);
        if (direction == Qt::LeftToRight) {
            QCOMPARE(chips[0]->geometry().left(), 0);
            // One chip and one gap: 100 + 8.
            QCOMPARE(chips[1]->geometry().left(), 108);
            QCOMPARE(chips[3]->geometry().left(), 0);
        } else {
            // QRect::right() is the last column inside the rectangle, left + width - 1, so a host
            // 330 wide ends at 329 and the rows are mirrored from there.
            QCOMPARE(chips[0]->geometry().right(), 329);
            QCOMPARE(chips[1]->geometry().right(), 329 - 108);
            QCOMPARE(chips[3]->geometry().right(), 329);
        }
        // The second row starts below one chip and the row gap: 32 + 6.
        QCOMPARE(chips[3]->geometry().top(), 38);
    }

    void applyLanguageReappliesTextsAndDirectionInPlace()
    {
        QWidget *page = m_window->centralWidget();
        auto *label = new QLabel(page);
        auto *chipsHost = new QWidget(page);
        // The host is 400 wide, which puts a chip at the right edge with its last column at 399.
        chipsHost->setGeometry(0, 100, 400, 40);
        auto *flow = new ui::FlowLayout(chipsHost);
        auto *chip = new ui::ChoiceChip(QStringLiteral("Tous"));
        chip->setFixedSize(80, 32);
        flow->addWidget(chip);
        chipsHost->show();
        flow->activate();
        QCOMPARE(chip->geometry().left(), 0);

        QString language = QStringLiteral("fr");
        int applied = 0;
        // The function runs once on registration and again whenever a language is applied, which
        // the counter shows. It captures local variables by reference, so the label must not be
        // retranslated after this test has returned.
        ui::retranslateWith(label, [&] {
            ++applied;
            label->setText(language == QLatin1String("ar") ? QStringLiteral("الكل") : QStringLiteral("Tous"));
        });
        QCOMPARE(applied, 1);
        QCOMPARE(label->text(), QStringLiteral("Tous"));

        // Shows that the label is updated and not replaced: the pointer would be null had the page
        // been rebuilt.
        QPointer<QLabel> same(label);
        language = QStringLiteral("ar");
        ui::applyLanguage(qApp, ui::layoutDirectionForLanguage(language));
        QVERIFY(same);
        QCOMPARE(applied, 2);
        QCOMPARE(label->text(), QStringLiteral("الكل"));
        QCOMPARE(page->layoutDirection(), Qt::RightToLeft);
        // The text is new as soon as applyLanguage() returns, but the chip moves with the next
        // layout pass, so its position is polled.
        QTRY_COMPARE(chip->geometry().right(), 399);

        // Going back must work as well, with the same widgets returning to the left edge.
        language = QStringLiteral("fr");
        ui::applyLanguage(qApp, ui::layoutDirectionForLanguage(language));
        QCOMPARE(label->text(), QStringLiteral("Tous"));
        QTRY_COMPARE(chip->geometry().left(), 0);
    }

    void directionOfLanguages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("fr") << QStringLiteral("fr") << Qt::LeftToRight;
        QTest::newRow("en") << QStringLiteral("en") << Qt::LeftToRight;
        QTest::newRow("es") << QStringLiteral("es") << Qt::LeftToRight;
        QTest::newRow("ar") << QStringLiteral("ar") << Qt::RightToLeft;
        // A code with a region must be read by its language part.
        QTest::newRow("ar_MA") << QStringLiteral("ar_MA") << Qt::RightToLeft;
    }
    void directionOfLanguages()
    {
        QFETCH(QString, code);
        QFETCH(Qt::LayoutDirection, direction);
        QCOMPARE(ui::layoutDirectionForLanguage(code), direction);
    }

    // A label of any origin (a plain QLabel here) starts at its layout's leading edge, whatever
    // the direction of its own text, plain or word-wrapped; trailing and centred labels follow
    // the same rule, and a side chosen as absolute stays.
    void labelsFollowTheLayoutDirection_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wrapped");
        // Carried as an int, with 0 meaning that the test leaves the label's own alignment alone.
        QTest::addColumn<int>("alignment");
        QTest::addColumn<Side>("expected");
        const Qt::LayoutDirection rtl = Qt::RightToLeft;
        const Qt::LayoutDirection ltr = Qt::LeftToRight;
        const QString amount = QStringLiteral("10700 MAD");
        const QString name = QStringLiteral("Yasmine Bennani");
        const QString arabic = QStringLiteral("مواعيد اليوم");
        const QString mixed = QStringLiteral("3540 MAD من الإيرادات");
        const int none = 0;
        // Trailing has the same value as right, and Qt mirrors it in a right-to-left layout. That
        // is why the trailing rows expect the left side for rtl and the right side for ltr.
        const int trailing = int(Qt::AlignTrailing | Qt::AlignVCenter);
        // Wrapped and one-line labels are both tried, and the form goes into the row name so that
        // a failure tells which one it was.
        for (const bool wrapped : {false, true}) {
            const char *form = wrapped ? "wrapped" : "one line";
            QTest::addRow("rtl, amount, %s", form) << rtl << amount << wrapped << none << Side::Right;
            QTest::addRow("rtl, Latin name, %s", form) << rtl << name << wrapped << none << Side::Right;
            QTest::addRow("rtl, Arabic, %s", form) << rtl << arabic << wrapped << none << Side::Right;
            QTest::addRow("rtl, mixed, %s", form) << rtl << mixed << wrapped << none << Side::Right;
            QTest::addRow("ltr, Arabic, %s", form) << ltr << arabic << wrapped << none << Side::Left;
            QTest::addRow("ltr, Latin name, %s", form) << ltr << name << wrapped << none << Side::Left;
            QTest::addRow("rtl, trailing amount, %s", form) << rtl << amount << wrapped << trailing << Side::Left;
            QTest::addRow("ltr, trailing Arabic, %s", form) << ltr << arabic << wrapped << trailing << Side::Right;
        }
        QTest::newRow("rtl, centred amount") << rtl << amount << false << int(Qt::AlignCenter) << Side::Centre;
        // The absolute flag turns the mirroring off, so left stays left although the layout runs
        // from right to left.
        QTest::newRow("rtl, absolute left")
            << rtl << amount << false << int(Qt::AlignAbsolute | Qt::AlignLeft) << Side::Left;
        QTest::newRow("ltr, absolute right")
            << ltr << arabic << true << int(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter) << Side::Right;
    }
    void labelsFollowTheLayoutDirection()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, text);
        QFETCH(bool, wrapped);
        QFETCH(int, alignment);
        QFETCH(Side, expected);
        QWidget *page = whitePage(m_window->centralWidget(), direction);
        auto *label = new QLabel(text, page);
        label->setWordWrap(wrapped);
        // Passing 0 on would overwrite the default alignment, which is just what those rows are
        // meant to test.
        if (alignment != 0)
            label->setAlignment(Qt::Alignment(alignment));
        // 400 pixels is far wider than these texts, so the side they sit on is unmistakable.
        label->setGeometry(20, 20, 400, 40);
        page->show();
        QCOMPARE(sideOfText(page, label), expected);
    }

    void labelsMoveWithTheLanguageAndLaterAlignments()
    {
        QWidget *page = whitePage(m_window->centralWidget(), Qt::LeftToRight);
        page->setAttribute(Qt::WA_SetLayoutDirection, false); // follows the application
        auto *label = new QLabel(QStringLiteral("10700 MAD"), page);
        label->setGeometry(20, 20, 400, 40);
        page->show();
        QCOMPARE(sideOfText(page, label), Side::Left);

        ui::applyLanguage(qApp, Qt::RightToLeft);
        // The page no longer has a direction of its own, so the label takes the application's
        // through it.
        QTRY_COMPARE(label->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(sideOfText(page, label), Side::Right);

        // Set once the label is on screen, in the middle of a right-to-left run.
        label->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        // Trailing in a right-to-left layout is the left side, so the text has to cross over at
        // once.
        QCOMPARE(sideOfText(page, label), Side::Left);

        ui::applyLanguage(qApp, Qt::LeftToRight);
        QTRY_COMPARE(label->layoutDirection(), Qt::LeftToRight);
        // The trailing alignment set earlier is kept and mirrored back with the direction. The
        // Arabic text set next must not move it, since the layout's direction counts and not the
        // text's.
        QCOMPARE(sideOfText(page, label), Side::Right);
        label->setText(QStringLiteral("مواعيد اليوم"));
        QCOMPARE(sideOfText(page, label), Side::Right);
    }

    // Squeezed beside a part that must stay whole, a text gives up its width, shows "…" and
    // offers the whole text on hover; given room again, it shows whole without a tooltip.
    // A plain label asks for the room a QLabel of the same text and settings asks for, also
    // once its text, font or margins change after a first measure.
    void plainLabelsAskForTheRoomOfAQLabel_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("styleSheet");
        QTest::addColumn<int>("margin");
        // An indent of -1 is QLabel's own default, which lets the label work out the indent from
        // its frame and font. A minimum width of 0 sets no limit.
        QTest::addColumn<int>("indent");
        QTest::addColumn<int>("minimumWidth");
        const int left = int(Qt::AlignLeft | Qt::AlignVCenter);
        const int trailing = int(Qt::AlignTrailing | Qt::AlignTop);
        const QString chip = QStringLiteral("QLabel { background: #eee; border-radius: 11px; padding: 0 13px; }");
        const QString framed = QStringLiteral("QLabel { border: 2px solid #888; }");
        QTest::newRow("Latin") << QStringLiteral("Rendez-vous du jour") << left << QString() << 0 << -1 << 0;
        QTest::newRow("Arabic, trailing") << QStringLiteral("مواعيد اليوم") << trailing << QString() << 0 << -1 << 0;
        // Holds a line break and an ampersand, so the measure has to count two lines and treat the
        // ampersand as QLabel does.
        QTest::newRow("two lines, centred")
            << QStringLiteral("Agenda\n& rendez-vous") << int(Qt::AlignCenter) << QString() << 0 << -1 << 0;
        QTest::newRow("chip") << QStringLiteral("Terminé") << left << chip << 0 << -1 << 0;
        QTest::newRow("frame, no indent") << QStringLiteral("Payé") << left << framed << 0 << -1 << 0;
        QTest::newRow("margin and indent") << QStringLiteral("14:30") << trailing << QString() << 3 << 5 << 0;
        QTest::newRow("minimum width") << QStringLiteral("3") << left << QString() << 0 << -1 << 60;
    }
    void plainLabelsAskForTheRoomOfAQLabel()
    {
        QFETCH(QString, text);
        QFETCH(int, alignment);
        QFETCH(QString, styleSheet);
        QFETCH(int, margin);
        QFETCH(int, indent);
        QFETCH(int, minimumWidth);
        auto *page = new QWidget(m_window->centralWidget());
        auto *layout = new QVBoxLayout(page);
        QLabel *plain =
            ui::plainLabel(QStringLiteral("plain"), QFont(QStringLiteral("DejaVu Sans"), 13), 0xFF000000, page);
        auto *reference = new QLabel(page);
        // Fixed to plain text so that the reference does not examine its text for markup and
        // measure it as rich text.
        reference->setTextFormat(Qt::PlainText);
        // Both labels get the same settings in the same order, so a difference in size can come
        // from the way they measure alone.
        for (QLabel *label : {plain, reference}) {
            label->setFont(QFont(QStringLiteral("DejaVu Sans"), 13));
            label->setText(text);
            label->setAlignment(Qt::Alignment(alignment));
            label->setStyleSheet(styleSheet);
            label->setMargin(margin);
            label->setIndent(indent);
            label->setMinimumWidth(minimumWidth);
            layout->addWidget(label);
        }
        page->show();
        QCOMPARE(plain->sizeHint(), reference->sizeHint());
        QCOMPARE(plain->minimumSizeHint(), reference->minimumSizeHint());

        // The sizes above have been asked for once, so a remembered size would now be out of date.
        // Text, font and margins all change before the labels are compared again.
        for (QLabel *label : {plain, reference}) {
            label->setText(text + QStringLiteral(" 2026"));
            label->setFont(QFont(QStringLiteral("DejaVu Sans"), 17, QFont::Bold));
            label->setContentsMargins(4, 2, 6, 1);
        }
        QCOMPARE(plain->sizeHint(), reference->sizeHint());
        QCOMPARE(plain->minimumSizeHint(), reference->minimumSizeHint());
        // Equal hints should give both labels the same share of the column, which this checks on
        // the laid-out sizes.
        layout->activate();
        QCOMPARE(plain->size(), reference->size());
    }

    // Wrapped or empty, a plain label is measured as QLabel measures it.
    void plainLabelsWrapAsAQLabel()
    {
        auto *page = new QWidget(m_window->centralWidget());
        QLabel *plain =
            ui::plainLabel(QStringLiteral("plain"), QFont(QStringLiteral("DejaVu Sans"), 13), 0xFF000000, page);
        auto *reference = new QLabel(page);
        reference->setTextFormat(Qt::PlainText);
        reference->setFont(plain->font());
        // Neither label has been given a text yet, so this compares the two when empty.
        QCOMPARE(plain->sizeHint(), reference->sizeHint());
        const QString text = QStringLiteral("Connectez-vous pour accéder à votre espace de gestion du salon");
        for (QLabel *label : {plain, reference}) {
            label->setWordWrap(true);
            label->setText(text);
        }
        QCOMPARE(plain->sizeHint(), reference->sizeHint());
        QCOMPARE(plain->minimumSizeHint(), reference->minimumSizeHint());
        QCOMPARE(plain->heightForWidth(150), reference->heightForWidth(150));

        // The height kept for a width follows a new text, font or margin, and more widths
        // than it keeps.
        const auto sameHeights = [&] {
            // Five different widths, with 60 and 150 coming back after others have been asked for,
            // so heights are taken both fresh and again for a width seen before.
            for (const int width : {60, 150, 90, 150, 400, 60, 220, 150})
                QCOMPARE(plain->heightForWidth(width), reference->heightForWidth(width));
        };
        sameHeights();
        const QString longer = text + QStringLiteral(" et de ses rendez-vous de la semaine");
        const QFont larger(QStringLiteral("DejaVu Sans"), 18);
        // After each of the three changes the same widths are asked for again, which would bring
        // out a height remembered from before the change.
        for (QLabel *label : {plain, reference})
            label->setText(longer);
        sameHeights();
        for (QLabel *label : {plain, reference})
            label->setFont(larger);
        sameHeights();
        for (QLabel *label : {plain, reference})
            label->setContentsMargins(12, 4, 12, 4);
        sameHeights();
    }

    void elidedLabelsGiveWayAndOfferTheWholeText_data()
    {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::addColumn<QString>("text");
        QTest::newRow("ltr, Latin") << Qt::LeftToRight << QStringLiteral("Leila Benkira  •  +212 676 123 456");
        QTest::newRow("rtl, Arabic") << Qt::RightToLeft << QStringLiteral("قص الشعر وتصفيفه مع العناية بالبشرة");
        QTest::newRow("rtl, Latin") << Qt::RightToLeft << QStringLiteral("Brushing & soin kératine profond");
    }
    void elidedLabelsGiveWayAndOfferTheWholeText()
    {
        QFETCH(Qt::LayoutDirection, direction);
        QFETCH(QString, text);
        auto *row = new QWidget(m_window->centralWidget());
        row->setLayoutDirection(direction);
        auto *layout = new QHBoxLayout(row);
        auto *label = new ui::ElidedLabel;
        label->setText(text);
        auto *fixed = new QWidget;
        fixed->setFixedSize(120, 20);
        // The label has the stretch and the other widget a fixed size, so a lack of room falls on
        // the label.
        layout->addWidget(label, 1);
        layout->addWidget(fixed);
        // Of 220 pixels the fixed part takes 120, leaving less than 100 for the label after
        // margins and spacing, too little for these texts.
        row->setGeometry(0, 0, 220, 40);
        row->show();
        layout->activate();

        // text() still gives the whole text; the shortened form is found in shownText() alone.
        QCOMPARE(label->text(), text);
        QVERIFY(label->isElided());
        QVERIFY(label->shownText().contains(QStringLiteral("…")));
        QVERIFY(label->fontMetrics().horizontalAdvance(label->shownText()) <= label->contentsRect().width());
        QVERIFY(!label->geometry().intersects(fixed->geometry()));
        QCOMPARE(fixed->width(), 120);

        // The tooltip event is sent by hand, at a point inside the label, so the test needs
        // neither the pointer nor the usual hover delay.
        QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), label->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(label, &hover);
        QTRY_COMPARE(QToolTip::text(), text);
        QToolTip::hideText();
        // The first tooltip must be gone before the second check, or it would be mistaken for a
        // new one.
        QTRY_VERIFY(!QToolTip::isVisible());

        // With 1200 pixels the label has more than 1000 to itself, so nothing needs shortening.
        row->setGeometry(0, 0, 1200, 40);
        layout->activate();
        QVERIFY(!label->isElided());
        QCOMPARE(label->shownText(), text);
        QApplication::sendEvent(label, &hover);
        // That something does not appear cannot be polled for, so the test waits a moment and then
        // looks.
        QTest::qWait(50);
        QVERIFY(!QToolTip::isVisible());
    }

    void imagesAreSharedThroughOneCache()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("photo.png"));
        QImage image(20, 20, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QVERIFY(image.save(file));
        const QString address = QUrl::fromLocalFile(file).toString();

        ui::NetworkImage first(m_window->centralWidget());
        ui::NetworkImage second(m_window->centralWidget());
        // The second request comes before the event loop has run again, so both widgets ask for
        // the same address at nearly the same time.
        first.setUrl(address);
        second.setUrl(address);
        QTRY_COMPARE(first.status(), ui::NetworkImage::Status::Loaded);
        QTRY_COMPARE(second.status(), ui::NetworkImage::Status::Loaded);

        // Gone from disk, still shown at once by a new widget.
        QVERIFY(QFile::remove(file));
        ui::NetworkImage third(m_window->centralWidget());
        third.setUrl(address);
        // Compared without polling: the picture must be there when setUrl() returns, and with the
        // file removed it can come from the cache alone.
        QCOMPARE(third.status(), ui::NetworkImage::Status::Loaded);
        // The cache is shared by the whole program, so it is emptied to keep this picture out of
        // later tests.
        ui::ImageCache::shared().clear();
    }

    void unloadableAddressesFailSilently_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("missing file") << QStringLiteral("file:///nonexistent/velora/photo.jpg");
        // This source file itself, which can be read but holds no picture, so the failure comes
        // from decoding and not from opening.
        QTest::newRow("not an image") << QUrl::fromLocalFile(QStringLiteral(__FILE__)).toString();
        QTest::newRow("unsupported scheme") << QStringLiteral("ftp://example.invalid/a.png");
        // A closed port on the local machine refuses the connection quickly and needs no network.
        QTest::newRow("unreachable host") << QStringLiteral("http://127.0.0.1:1/photo.jpg");
    }
    void unloadableAddressesFailSilently()
    {
        QFETCH(QString, address);
        ui::NetworkImage image(m_window->centralWidget());
        image.setFallbackColor(QColor(0xFF123456));
        image.resize(30, 30);
        image.setUrl(address);
        QTRY_COMPARE(image.status(), ui::NetworkImage::Status::Failed);
        // The middle of the 30 by 30 widget, away from its edges. Grabbing renders the widget
        // although it was not shown.
        QCOMPARE(image.grab().toImage().pixelColor(15, 15), QColor(0xFF123456));
    }

    void toggleSwitchTogglesByClickAndSpace()
    {
        ui::ToggleSwitch toggle(m_window->centralWidget());
        toggle.setAccessibleName(QStringLiteral("Fidélité"));
        toggle.show();
        // Counts the changes themselves: one for the click that turns the switch on and one for
        // the space key that turns it off.
        QSignalSpy toggled(&toggle, &QAbstractButton::toggled);
        QTest::mouseClick(&toggle, Qt::LeftButton);
        QVERIFY(toggle.isChecked());
        toggle.setFocus();
        QTest::keyClick(&toggle, Qt::Key_Space);
        QVERIFY(!toggle.isChecked());
        QCOMPARE(toggled.size(), 2);
        // Tab focus is one bit of the policy, so it is tested with a mask and other ways of taking
        // focus may be set too.
        QVERIFY(toggle.focusPolicy() & Qt::TabFocus);
    }

    void choiceChipIsCheckable()
    {
        ui::ChoiceChip chip(QStringLiteral("Coiffure"), m_window->centralWidget());
        chip.show();
        QTest::mouseClick(&chip, Qt::LeftButton);
        QVERIFY(chip.isChecked());
        // Toggling never changes its width, so rows of chips do not jump.
        const int width = chip.sizeHint().width();
        // Room for the tick is kept whether or not the chip is checked. The chip therefore grows
        // once, when the tick is allowed, and keeps that width when it is unchecked.
        chip.setShowCheckmark(true);
        const int withTick = chip.sizeHint().width();
        chip.setChecked(false);
        QCOMPARE(chip.sizeHint().width(), withTick);
        QVERIFY(withTick > width);
    }

    void choiceChipMovesBetweenItsLooks()
    {
        ui::ChoiceChip chip(QStringLiteral("Ce mois"), m_window->centralWidget());
        const QColor white(Qt::white);
        const QColor checkedFill(0x33, 0x99, 0x33);
        // The first set of colours is for the checked look and the second for the unchecked one.
        // Their fills are far apart, so a single pixel tells which is showing.
        chip.setColors({checkedFill, QColor(0xF3, 0xF8, 0xF1), Qt::black, 1}, {white, white, Qt::black, 1});
        chip.setTransitionDuration(180);
        chip.show();
        // Handles the events that come with showing first, since an enter event among them could
        // set the hover state again after it is cleared below.
        QCoreApplication::processEvents();
        // The pointer may rest over it from an earlier test: no hover shade.
        chip.setAttribute(Qt::WA_UnderMouse, false);
        // Reads the fill in the middle column two rows below the top edge, above the text, and
        // grabs the chip afresh on each call.
        const auto fillAtCentre = [&chip] { return chip.grab().toImage().pixelColor(chip.width() / 2, 2); };
        QCOMPARE(fillAtCentre(), white);
        chip.setChecked(true);
        // The look starts from where it was and reaches the checked one.
        QCOMPARE(fillAtCentre(), white);
        // Polled, as the colour needs the 180 ms of the transition to arrive.
        QTRY_COMPARE(fillAtCentre(), checkedFill);
        // Without a duration the look changes at once.
        chip.setTransitionDuration(0);
        chip.setChecked(false);
        // Compared straight after the change, with no event handled in between, so even a very
        // short animation would fail here.
        QCOMPARE(fillAtCentre(), white);
    }

    // The fill lies behind the text, inside the rounded ends, and a later call recolours the
    // same pill (a row's status changes in place).
    void pillsPaintTheirFillBehindTheirTextAndChangeIt()
    {
        QWidget *page = whitePage(m_window->centralWidget(), Qt::LeftToRight);
        auto *label = ui::plainLabel(QStringLiteral("pill"), QFont(), 0xFF000000, page);
        label->setText(QStringLiteral("Terminé"));
        const QColor text(0x16, 0xA3, 0x4A);
        const QColor fill(0xDC, 0xFC, 0xE7);
        ui::showAsPill(label, text, fill, 26);
        label->adjustSize();
        page->resize(200, 60);
        page->show();
        QCOMPARE(label->height(), 26);
        // Grabs the page again on each call, so the later check sees the changed colour and not
        // the first picture.
        const auto shown = [&] { return page->grab(label->geometry()).toImage(); };
        const QImage image = shown();
        // Row 13 is the middle of the 26-high pill, where the rounded ends reach furthest out, so
        // 4 pixels in is already fill and still ahead of the text. The next check mirrors it on
        // the other side.
        QCOMPARE(image.pixelColor(4, 13), fill);
        QCOMPARE(image.pixelColor(label->width() - 5, 13), fill);
        // The corners are the page's: the ends are round.
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        // Counts pixels of the middle row that are close to the text colour: green within 24 of
        // 163 and red below 96. The fill has green 252 and red 220, so it is not counted.
        int inked = 0;
        for (int x = 0; x < image.width(); ++x)
            inked += qAbs(image.pixelColor(x, 13).green() - text.green()) < 24 && image.pixelColor(x, 13).red() < 0x60;
        QVERIFY2(inked > 3, "the text is drawn over the fill");

        const QColor other(0xFE, 0xF3, 0xC7);
        ui::showAsPill(label, text, other, 26);
        QCOMPARE(shown().pixelColor(4, 13), other);
        // One child after two calls: the second call recolours the existing fill instead of laying
        // another over it.
        QCOMPARE(label->children().size(), 1);
    }

    // A frame holding a layout and labels keeps them and is filled behind them; a second call
    // changes its one fill.
    void roundedFillsGoBehindTheChildrenOfTheirWidget()
    {
        QWidget *page = whitePage(m_window->centralWidget(), Qt::LeftToRight);
        auto *frame = new QFrame(page);
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(14, 8, 14, 8);
        auto *name = ui::plainLabel(QStringLiteral("name"), QFont(), 0xFF000000, frame);
        name->setText(QStringLiteral("Salon"));
        row->addWidget(name);
        const QColor green(0xDC, 0xFC, 0xE7);
        const QColor grey(0xF1, 0xF5, 0xF9);
        // Called twice so that the grey below must replace this green and not lie under it.
        ui::showRoundedFill(frame, green, 16);
        ui::showRoundedFill(frame, grey, 16);
        frame->adjustSize();
        page->resize(200, 80);
        page->show();
        const QImage image = page->grab(frame->geometry()).toImage();
        // Column 4 lies within the left margin of 14, so the pixel shows the fill and not the
        // label.
        QCOMPARE(image.pixelColor(4, frame->height() / 2), grey);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        // The three are the layout, the label and the single fill.
        QCOMPARE(frame->findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly).size(), 3);
        // The fill is a child of the frame but not an item of its layout, so it takes no room in
        // the row.
        QCOMPARE(row->count(), 1);
    }
};

// Supplies main() with a QApplication, which widgets need. The class is declared in this source
// file, so its generated moc code has to be included after it.
QTEST_MAIN(KitTest)
#include "kit_test.moc"
