#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QScrollArea;
class QToolButton;

// The frame of every add, edit and detail dialog: a title bar with a close button, a line, and
// the content in a scrolling body; a fixed width and at most 85 % of the window's height.
class DesktopDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDefaultWidth = 500;
    static constexpr double kMaxHeightShare = 0.85;

    DesktopDialog(const QString &title, QWidget *content, int width, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QWidget *content() const { return m_content; }
    QSize sizeHint() const override;

    // Closes the dialog that holds `widget` (its content or anything inside it); the awaiting
    // caller gets `value`. Does nothing outside a dialog.
    static void close(QWidget *widget, std::optional<QVariant> value = std::nullopt);
    using QWidget::close;
    static DesktopDialog *of(const QWidget *widget);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int preferredHeight() const;
    void updateScrollBar();

    QWidget *m_titleBar;
    QLabel *m_title;
    QToolButton *m_closeButton;
    QFrame *m_line;
    QScrollArea *m_scroll;
    QWidget *m_body;
    QWidget *m_content;
    int m_width;
};

// Opens `child` in a dialog over the window of `context` and completes when it closes: with the
// value the content closed it with, or with nothing after the close button, a click outside,
// Escape, or the window going away. Callers may leave the result unawaited.
QCoro::Task<std::optional<QVariant>> showDesktopDialog(QWidget *context, const QString &title, QWidget *child,
                                                       int width = DesktopDialog::kDefaultWidth);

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
