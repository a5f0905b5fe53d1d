#pragma once

#include <QFrame>
#include <QPointer>
#include <QTimer>

class QLabel;

namespace ui {

enum class MessageKind { Plain, Error, Warning, Success };

// A bar across the bottom of the window that goes away by itself after 4 seconds. One per
// window: a new message replaces the one shown.
class TransientMessage : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;

    // Shows `text` as plain text in the window of `anyWidgetInWindow`; null when there is none.
    static TransientMessage *show(QWidget *anyWidgetInWindow, const QString &text, MessageKind kind);

    QString text() const;
    MessageKind kind() const { return m_kind; }
    static QColor backgroundColor(MessageKind kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    explicit TransientMessage(QWidget *host);
    void setMessage(const QString &text, MessageKind kind);
    void place();

    QPointer<QWidget> m_host;
    QLabel *m_label = nullptr;
    QTimer m_timer;
    MessageKind m_kind = MessageKind::Plain;
};

inline TransientMessage *showTransientMessage(QWidget *anyWidgetInWindow, const QString &text,
                                              MessageKind kind = MessageKind::Plain)
{
    return TransientMessage::show(anyWidgetInWindow, text, kind);
}

} // namespace ui
