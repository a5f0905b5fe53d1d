/*
 * Drives showDesktopDialog and DesktopDialog::close through a real window: size, scrolling, focus,
 * the ways of closing and the value that comes back. Most tests start the task, call settle so
 * that the dialog is laid out, act on it, then await the task for its optional result. An empty
 * optional means that the dialog went away without a value. Each test gets its own window from
 * init, and cleanup destroys it with whatever is still open inside.
 */
#include "platform/ui/modal_overlay.h"
#include "support/await_task.h"
#include "theme/app_theme.h"
#include "widgets/desktop_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

namespace {

// The height limits below are fractions of this: 0.85 gives 680 pixels and 0.8 gives 640.
constexpr int kWindowHeight = 800;

// The fixed height makes the dialog's expected height computable. The widget has no parent here;
// it joins the window's widget tree once it is shown in a dialog.
QWidget *contentOfHeight(int height)
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("content"));
    content->setFixedHeight(height);
    return content;
}

} // namespace

// Qt Test calls init and cleanup around every test function and every data row, so no row sees a
// dialog left by another.
class DesktopDialogTest : public QObject
{
    Q_OBJECT

private:
    // Guarded pointers, because some tests destroy the window or its page themselves: these become
    // null, and the delete in cleanup then does nothing.
    QPointer<QMainWindow> m_window;
    QPointer<QPushButton> m_pageButton;

    // Searches the window anew on each call, so the answer is null once the dialog is gone. With
    // several dialogs open it gives just one of them, which is why the stacked test uses
    // ModalOverlay::of instead.
    DesktopDialog *dialog() const { return m_window ? m_window->findChild<DesktopDialog *>() : nullptr; }
    ui::ModalOverlay *overlay() const { return m_window ? m_window->findChild<ui::ModalOverlay *>() : nullptr; }

    // Delivers the posted layout and show events. Geometry read before this may still be that of a
    // dialog not yet laid out.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void initTestCase() { AppTheme::apply(*qApp); }

    void init()
    {
        m_window = new QMainWindow;
        auto *page = new QWidget;
        m_pageButton = new QPushButton(QStringLiteral("page"), page);
        m_window->setCentralWidget(page);
        m_window->resize(1100, kWindowHeight);
        m_window->show();
        m_window->activateWindow();
        // Keyboard focus exists only in an active window, and the Escape and Tab tests send their
        // keys to the focus widget.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }

    void cleanup()
    {
        delete m_window;
        // Objects passed to deleteLater would otherwise wait for an event loop to return to them;
        // sending these events now keeps them out of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void widthIsTheGivenOne_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("contentWidth");
        // A width of -1 stands for calling without the width argument, which must give 500.
        // Content narrower or wider than the dialog must not change its width.
        QTest::newRow("default, narrow content") << -1 << 50;
        QTest::newRow("default, wide content") << -1 << 900;
        QTest::newRow("550, narrow content") << 550 << 50;
        QTest::newRow("550, wide content") << 550 << 900;
    }
    void widthIsTheGivenOne()
    {
        QFETCH(int, width);
        QFETCH(int, contentWidth);
        // One letter for every 8 pixels: 6 letters for 50, 112 for 900. The minimum width below is
        // what really forces the content's size.
        auto *content = new QLabel(QString(contentWidth / 8, QLatin1Char('x')));
        content->setMinimumWidth(contentWidth);
        // The task starts running when it is called, not when it is awaited, so the dialog is
        // already there for settle and the checks.
        auto task = width < 0 ? showDesktopDialog(m_window, QStringLiteral("Titre"), content)
                              : showDesktopDialog(m_window, QStringLiteral("Titre"), content, width);
        settle();
        QVERIFY(dialog());
        QCOMPARE(dialog()->width(), width < 0 ? 500 : width);
        DesktopDialog::close(content);
        // Tasks can only be moved, hence std::move. Closing without a value must give an empty
        // optional.
        QVERIFY(!test::await(std::move(task)));
    }

    void tallContentScrollsUnderAFixedTitleBar()
    {
        auto *content = contentOfHeight(3000);
        auto task = showDesktopDialog(m_window, QStringLiteral("Long"), content);
        settle();
        DesktopDialog *frame = dialog();
        QVERIFY(frame);
        // In the 800-pixel window the height must lie above 640 and at most at 680: content of
        // 3000 has to fill the dialog nearly to its limit, not merely stay under it.
        QVERIFY(frame->height() <= kWindowHeight * 0.85);
        QVERIFY(frame->height() > kWindowHeight * 0.8);
        auto *titleBar = frame->findChild<QWidget *>(QStringLiteral("dialogTitleBar"));
        auto *scroll = frame->findChild<QScrollArea *>(QStringLiteral("dialogScroll"));
        QVERIFY(titleBar && scroll);
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // Taken before scrolling to the end and compared afterwards, which shows that the title
        // bar lies outside the scrolled area.
        const QRect titleBefore = titleBar->geometry();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        settle();
        QCOMPARE(titleBar->geometry(), titleBefore);
        QCOMPARE(titleBar->geometry().top(), 0);
        QVERIFY(titleBar->isVisible());
        DesktopDialog::close(content);
        test::await(std::move(task));
    }

    void heightLimitFollowsTheWindow()
    {
        auto *content = contentOfHeight(3000);
        auto task = showDesktopDialog(m_window, QStringLiteral("Long"), content);
        settle();
        m_window->resize(1100, 720);
        // At 720 the limit is 612 and the lower bound 576. The dialog was above 640 in the taller
        // window, so this can hold only after it has shrunk; the resize may need several rounds of
        // events, hence the retry.
        QTRY_VERIFY(dialog()->height() <= 720 * 0.85 && dialog()->height() > 720 * 0.8);
        DesktopDialog::close(content);
        test::await(std::move(task));
    }

    void shortContentGivesAShortDialog()
    {
        auto *content = contentOfHeight(100);
        auto task = showDesktopDialog(m_window, QStringLiteral("Court"), content);
        settle();
        DesktopDialog *frame = dialog();
        auto *titleBar = frame->findChild<QWidget *>(QStringLiteral("dialogTitleBar"));
        auto *scroll = frame->findChild<QScrollArea *>(QStringLiteral("dialogScroll"));
        // Title bar, the line, the content and its margins of 24: nothing more.
        QCOMPARE(frame->height(), titleBar->height() + 1 + 100 + 2 * 24);
        // A range of 0 means that nothing is left to scroll, so the body shows the whole content.
        QCOMPARE(scroll->verticalScrollBar()->maximum(), 0);
        DesktopDialog::close(content);
        test::await(std::move(task));
    }

    // The actions stay in a row at the bottom, outside the scrolling body: the dialog is as tall
    // as its parts, and a tall content scrolls above the row without moving it.
    void actionsStayBelowTheBody_data()
    {
        QTest::addColumn<int>("contentHeight");
        QTest::newRow("short content") << 100;
        QTest::newRow("tall content") << 3000;
    }
    void actionsStayBelowTheBody()
    {
        QFETCH(int, contentHeight);
        auto *content = contentOfHeight(contentHeight);
        // Built by hand so that an action can be added before the dialog is shown, then handed to
        // the overload that takes a finished dialog.
        auto *built = new DesktopDialog(QStringLiteral("Actions"), content, DesktopDialog::kDefaultWidth);
        auto *confirm = new QPushButton(QStringLiteral("OK"));
        built->addAction(confirm);
        // Here close gets the dialog itself; elsewhere it gets the content or a widget inside it.
        connect(confirm, &QPushButton::clicked, built, [built] { DesktopDialog::close(built, 7); });
        auto task = showDesktopDialog(m_window, built);
        settle();
        DesktopDialog *frame = dialog();
        QCOMPARE(frame, built);
        auto *titleBar = frame->findChild<QWidget *>(QStringLiteral("dialogTitleBar"));
        auto *actions = frame->findChild<QWidget *>(QStringLiteral("dialogActions"));
        auto *scroll = frame->findChild<QScrollArea *>(QStringLiteral("dialogScroll"));
        QVERIFY(actions && actions->isVisible());
        // Both bottoms are the last pixel row inside, so equality means that the actions touch the
        // dialog's lower edge with no gap.
        QCOMPARE(actions->geometry().bottom(), frame->rect().bottom());
        QVERIFY(scroll->geometry().bottom() < actions->geometry().top());
        // Short content is checked by adding up the parts: title bar, line of 1, 100 of content,
        // margins of 48 and the actions. Tall content hits the height limit, so there the sum
        // doesn't apply and the row's fixed position is checked instead.
        if (contentHeight < 1000) {
            QCOMPARE(frame->height(), titleBar->height() + 1 + contentHeight + 2 * 24 + actions->height());
        } else {
            QVERIFY(frame->height() <= kWindowHeight * 0.85);
            const QRect before = actions->geometry();
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            settle();
            QCOMPARE(actions->geometry(), before);
        }
        QTest::mouseClick(confirm, Qt::LeftButton);
        // The value must come through the button added with addAction, which sits outside the
        // content.
        const std::optional<QVariant> value = test::await(std::move(task));
        QVERIFY(value);
        QCOMPARE(value->toInt(), 7);
    }

    // Word-wrapped texts are as tall as they wrap at the dialog's width: no scroll bar, and the
    // last row keeps the body's margin below it.
    void wrappedContentIsMeasuredAtTheDialogWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("paragraphs");
        QTest::newRow("420, four paragraphs") << 420 << 4;
        QTest::newRow("500, one paragraph") << 500 << 1;
        QTest::newRow("550, eight paragraphs") << 550 << 8;
    }
    void wrappedContentIsMeasuredAtTheDialogWidth()
    {
        QFETCH(int, width);
        QFETCH(int, paragraphs);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        // Without margins of its own, the content leaves only the body's margin below the last
        // row, which is what the final check measures.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        for (int i = 0; i < paragraphs; ++i) {
            auto *text = new QLabel(QStringLiteral("Une fois votre salon créé sur mobile, connectez-vous ici avec les "
                                                   "mêmes identifiants pour le gérer sur ordinateur."));
            // A wrapping label's height depends on its width, so the dialog can know its own
            // height only once the width is set.
            text->setWordWrap(true);
            layout->addWidget(text);
        }
        auto *button = new QPushButton(QStringLiteral("Compris"));
        layout->addWidget(button, 0, Qt::AlignRight);
        auto task = showDesktopDialog(m_window, QStringLiteral("Inscription sur mobile"), content, width);
        settle();
        DesktopDialog *frame = dialog();
        auto *scroll = frame->findChild<QScrollArea *>(QStringLiteral("dialogScroll"));
        // Retried because the height for the wrapped text may settle only after further layout
        // events.
        QTRY_COMPARE(scroll->verticalScrollBar()->maximum(), 0);
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        // The point at y = height is just past the button's last pixel row, so the subtraction
        // counts exactly the pixels between the button and the dialog's lower edge.
        const QPoint buttonBottom = button->mapTo(frame, QPoint(0, button->height()));
        QCOMPARE(frame->height() - buttonBottom.y(), 24);
        DesktopDialog::close(content);
        test::await(std::move(task));
    }

    void growingContentGrowsTheDialog()
    {
        auto *content = contentOfHeight(100);
        auto task = showDesktopDialog(m_window, QStringLiteral("Court"), content);
        settle();
        const int before = dialog()->height();
        content->setFixedHeight(200);
        // The content grows from 100 to 200, so the dialog must grow by the same 100. The change
        // travels through posted layout events, hence the retry.
        QTRY_COMPARE(dialog()->height(), before + 100);
        DesktopDialog::close(content);
        test::await(std::move(task));
    }

    void closingWithoutAValueGivesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("close button") << QStringLiteral("cross");
        QTest::newRow("click outside") << QStringLiteral("barrier");
        QTest::newRow("escape") << QStringLiteral("escape");
    }
    void closingWithoutAValueGivesNothing()
    {
        QFETCH(QString, how);
        // Guarded so that the last check can see the content destroyed: once shown, it goes away
        // with the dialog and the caller doesn't delete it.
        QPointer<QLabel> content = new QLabel(QStringLiteral("contenu"));
        auto task = showDesktopDialog(m_window, QStringLiteral("Titre"), content);
        settle();
        QVERIFY(overlay());
        if (how == QLatin1String("cross")) {
            auto *cross = dialog()->findChild<QWidget *>(QStringLiteral("dialogCloseButton"));
            QVERIFY(cross);
            // The close button needs a name that a screen reader can speak.
            QVERIFY(!cross->accessibleName().isEmpty());
            QTest::mouseClick(cross, Qt::LeftButton);
        } else if (how == QLatin1String("barrier")) {
            QTest::mouseClick(overlay(), Qt::LeftButton, {}, QPoint(10, 10));
        } else {
            // The key goes to whatever widget has the focus, as a real key press would, so the
            // dialog must have taken the focus when it opened.
            QVERIFY(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        }
        QCOMPARE(test::await(std::move(task)), std::optional<QVariant>());
        // The result may arrive before the widgets are deleted, so both disappearances are
        // awaited.
        QTRY_VERIFY(!overlay());
        QTRY_VERIFY(content.isNull());
    }

    void escapeFromATextFieldClosesTheDialog()
    {
        auto *content = new QLineEdit;
        auto task = showDesktopDialog(m_window, QStringLiteral("Titre"), content);
        settle();
        content->setFocus();
        QTest::keyClicks(content, QStringLiteral("abc"));
        // The line edit gets the key first and has no use for Escape, so it must travel up to the
        // dialog even with text typed in the field.
        QTest::keyClick(content, Qt::Key_Escape);
        QCOMPARE(test::await(std::move(task)), std::optional<QVariant>());
    }

    void escapeInAnOpenListClosesOnlyTheList()
    {
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *field = new QLineEdit;
        auto *list = new QComboBox;
        list->addItems({QStringLiteral("09"), QStringLiteral("10"), QStringLiteral("11")});
        layout->addWidget(field);
        layout->addWidget(list);
        auto task = showDesktopDialog(m_window, QStringLiteral("Titre"), content);
        settle();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("saisie"));
        list->setFocus();
        list->showPopup();
        // The open list is a popup window of its own, and the key must reach it before the dialog.
        QTRY_VERIFY(QApplication::activePopupWidget());
        QWidget *popup = QApplication::activePopupWidget();
        // While the list is open the application may report no focus widget; the popup then gets
        // the key directly.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : popup, Qt::Key_Escape);
        QTRY_VERIFY(!popup->isVisible());
        settle();
        // The list has used up the Escape: the overlay is still running and the text typed before
        // is untouched.
        QVERIFY(overlay() && !overlay()->isFinished());
        QCOMPARE(field->text(), QStringLiteral("saisie"));
        // With the list closed, the next Escape closes the dialog.
        QTest::keyClick(list, Qt::Key_Escape);
        QCOMPARE(test::await(std::move(task)), std::optional<QVariant>());
    }

    void tabStaysInsideTheDialog()
    {
        // Makes the page's button reachable by Tab, so that focus could really leave the dialog if
        // nothing held it there.
        m_pageButton->setFocusPolicy(Qt::StrongFocus);
        auto *content = new QWidget;
        auto *layout = new QVBoxLayout(content);
        auto *first = new QLineEdit;
        auto *second = new QLineEdit;
        layout->addWidget(first);
        layout->addWidget(second);
        auto task = showDesktopDialog(m_window, QStringLiteral("Titre"), content);
        settle();
        first->setFocus();
        // Six presses are more than the two fields, so the focus is carried past the last of them,
        // the point where it could slip to the page. It must stay under the overlay after each
        // press.
        for (int i = 0; i < 6; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(QApplication::focusWidget() != m_pageButton.data());
            QVERIFY(overlay()->isAncestorOf(QApplication::focusWidget()));
        }
        DesktopDialog::close(content);
        test::await(std::move(task));
    }

    void clicksInsideTheDialogDoNotCloseIt()
    {
        auto *content = contentOfHeight(200);
        auto task = showDesktopDialog(m_window, QStringLiteral("Titre"), content);
        settle();
        // A plain widget ignores mouse presses, so Qt offers them to its parents in turn. A click
        // that starts inside the dialog must not be taken for one on the barrier on its way up.
        QTest::mouseClick(content, Qt::LeftButton, {}, QPoint(5, 5));
        // Five pixels below the top edge is inside the title bar, at its middle and away from the
        // content.
        QTest::mouseClick(dialog(), Qt::LeftButton, {}, QPoint(dialog()->width() / 2, 5));
        settle();
        QVERIFY(overlay() && !overlay()->isFinished());
        DesktopDialog::close(content);
        test::await(std::move(task));
    }

    void theBarrierKeepsClicksFromThePage()
    {
        bool pageClicked = false;
        connect(m_pageButton, &QPushButton::clicked, this, [&] { pageClicked = true; });
        auto *content = new QLabel(QStringLiteral("contenu"));
        auto task = showDesktopDialog(m_window, QStringLiteral("Titre"), content);
        settle();
        const QPoint onButton = m_pageButton->mapTo(m_window->centralWidget(), m_pageButton->rect().center());
        // Nothing of the dialog lies over the page's button at this point, so the click below
        // falls on the bare barrier.
        QCOMPARE(overlay()->childAt(onButton), nullptr);
        QTest::mouseClick(overlay(), Qt::LeftButton, {}, onButton);
        QVERIFY(!pageClicked);
        // No close call is needed: the click on the barrier has already closed the dialog, as the
        // "click outside" row shows, so the await ends.
        test::await(std::move(task));
    }

    void theContentClosesWithItsValue()
    {
        auto *content = new QPushButton(QStringLiteral("OK"));
        // The button is both sender and context, so the connection ends when the dialog destroys
        // it.
        connect(content, &QPushButton::clicked, content, [content] { DesktopDialog::close(content, 42); });
        auto task = showDesktopDialog(m_window, QStringLiteral("Titre"), content);
        settle();
        QTest::mouseClick(content, Qt::LeftButton);
        const std::optional<QVariant> result = test::await(std::move(task));
        QVERIFY(result.has_value());
        QCOMPARE(result->toInt(), 42);
    }

    void aTypedResultConvertsTheValue()
    {
        auto *content = new QWidget;
        auto *inner = new QPushButton(QStringLiteral("Oui"), content);
        // close is called from a child of the content, so it has to find its dialog by going up
        // through the parents.
        connect(inner, &QPushButton::clicked, inner, [inner] { DesktopDialog::close(inner, true); });
        // The template argument turns the QVariant result into an optional of that type, so the
        // caller gets a bool and needs no conversion.
        auto task = showDesktopDialog<bool>(m_window, QStringLiteral("Titre"), content);
        settle();
        QTest::mouseClick(inner, Qt::LeftButton);
        QCOMPARE(test::await(std::move(task)), std::optional<bool>(true));
    }

    void onlyTheFirstCloseCounts()
    {
        auto *content = new QLabel(QStringLiteral("contenu"));
        auto task = showDesktopDialog(m_window, QStringLiteral("Titre"), content);
        settle();
        DesktopDialog::close(content, QStringLiteral("first"));
        // No events are processed between the two calls, so the task hasn't been awaited yet; even
        // so, the later value must not replace the first.
        DesktopDialog::close(content, QStringLiteral("second"));
        QCOMPARE(test::await(std::move(task)), std::optional<QVariant>(QStringLiteral("first")));
    }

    void escapeClosesOnlyTheTopDialog()
    {
        auto *first = new QLabel(QStringLiteral("premier"));
        auto firstTask = showDesktopDialog(m_window, QStringLiteral("Un"), first);
        settle();
        auto *second = new QLabel(QStringLiteral("second"));
        // Opened from a widget inside the first dialog, so the second lies on top of it.
        auto secondTask = showDesktopDialog(first, QStringLiteral("Deux"), second);
        settle();
        QVERIFY(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The second task is awaited first: the Escape ended only that dialog, and the first is
        // still waiting for its own close.
        QCOMPARE(test::await(std::move(secondTask)), std::optional<QVariant>());
        settle();
        QPointer<QLabel> firstAlive(first);
        QVERIFY(firstAlive);
        // Looks the overlay up from the first dialog's content, because a search from the window
        // could find either one.
        QVERIFY(!ui::ModalOverlay::of(first)->isFinished());
        DesktopDialog::close(first, 1);
        QCOMPARE(test::await(std::move(firstTask)), std::optional<QVariant>(1));
    }

    void destroyingTheWindowWhileOpenGivesNothing()
    {
        QPointer<QLabel> content = new QLabel(QStringLiteral("contenu"));
        auto task = showDesktopDialog(m_window, QStringLiteral("Titre"), content);
        settle();
        delete m_window;
        // Deleting the window destroys its children at once, the content among them. The task must
        // still end with an empty result instead of waiting for a close that can't come.
        QVERIFY(content.isNull());
        QCOMPARE(test::await(std::move(task)), std::optional<QVariant>());
    }

    void destroyingThePageWhileOpenGivesNothing()
    {
        auto task = showDesktopDialog(m_pageButton, QStringLiteral("Titre"), new QLabel(QStringLiteral("x")));
        settle();
        // QMainWindow deletes a replaced central widget later, not at once, so the dialog goes
        // away while the await below runs events.
        m_window->setCentralWidget(new QWidget); // the old page and its layers go away
        QCOMPARE(test::await(std::move(task)), std::optional<QVariant>());
    }

    void aCoroutineAwaitsWithoutANestedLoop()
    {
        // The caller's own code after co_await runs from the event loop, after the click returned.
        auto *content = new QPushButton(QStringLiteral("OK"));
        connect(content, &QPushButton::clicked, content, [content] { DesktopDialog::close(content, 7); });
        bool clickReturned = false;
        bool resumedAfterClick = false;
        // The lambda is kept in a named variable because the coroutine reads its captures through
        // it after suspending. A temporary lambda would be gone by the time the dialog closes.
        auto caller = [&]() -> QCoro::Task<int> {
            const auto value = co_await showDesktopDialog(m_window, QStringLiteral("Titre"), content);
            // Copies the flag at the moment of resumption. Had close resumed the caller from
            // inside the click handler, the flag would still be false.
            resumedAfterClick = clickReturned;
            // The -1 keeps a dialog closed without a value apart from the expected 7.
            co_return value ? value->toInt() : -1;
        };
        auto task = caller();
        settle();
        QTest::mouseClick(content, Qt::LeftButton);
        clickReturned = true;
        QCOMPARE(test::await(std::move(task)), 7);
        QVERIFY(resumedAfterClick);
    }
};

// The macro creates the application before the test object runs, so qApp is valid in initTestCase.
QTEST_MAIN(DesktopDialogTest)
#include "desktop_dialog_test.moc"
