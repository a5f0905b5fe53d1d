#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QToolButton;

// The frame of every dialog: a title bar with a close button, a line, the content in a scrolling
// body and, once actions are added, a row of them at the bottom; a fixed width and at most 85 %
// of the window's height.
class DesktopDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 500;
    static constexpr double kMaxHeightShare = 0.85;
    // On each side of the content.
    static constexpr int kBodyMargin = 24;
    // For a message or a small form.
    static constexpr int kNarrowWidth = 340 + 2 * kBodyMargin;

    DesktopDialog(const QString &title, QWidget *content, int width, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QLabel *titleLabel() const { return m_title; }
    // Before the title, in the title bar.
    void addTitleLeading(QWidget *widget);
    QWidget *content() const { return m_content; }
    // Actions line up at the end of the bottom row in the order they are added.
    void addAction(QPushButton *action);
    QSize sizeHint() const override;

    // Closes the dialog that holds `widget` (its content or anything inside it); the awaiting
    // caller gets `value`. Does nothing outside a dialog.
    static void close(QWidget *widget, std::optional<QVariant> value = std::nullopt);
    using QWidget::close;
    static DesktopDialog *of(const QWidget *widget);
    // Scrolls the dialog that holds `widget` until it is in view: an error that appears where the
    // owner is not looking.
    static void bringIntoView(QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int preferredHeight() const;
    void updateScrollBar();

    QWidget *m_titleBar;
    QHBoxLayout *m_titleRow;
    QLabel *m_title;
    QToolButton *m_closeButton;
    QFrame *m_line;
    QScrollArea *m_scroll;
    QWidget *m_body;
    QWidget *m_content;
    QWidget *m_actions;
    QHBoxLayout *m_actionRow;
    int m_width;
};

// Opens `child` in a dialog over the window of `context` and completes when it closes: with the
// value the content closed it with, or with nothing after the close button, a click outside,
// Escape, or the window going away. Callers may leave the result unawaited.
QCoro::Task<std::optional<QVariant>> showDesktopDialog(QWidget *context, const QString &title, QWidget *child,
                                                       int width = DesktopDialog::kDefaultWidth);
// The same with a dialog the caller has built.
QCoro::Task<std::optional<QVariant>> showDesktopDialog(QWidget *context, DesktopDialog *dialog);

// The same with the value converted to T; a value of another type counts as nothing.
template<typename T>
QCoro::Task<std::optional<T>> showDesktopDialog(QWidget *context, QString title, QWidget *child,
                                                int width = DesktopDialog::kDefaultWidth)
{
    const std::optional<QVariant> value = co_await showDesktopDialog(context, title, child, width);
    if (!value || !value->canConvert<T>())
        co_return std::nullopt;
    co_return value->value<T>();
}
