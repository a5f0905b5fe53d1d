#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QTimer>

class QLabel;

namespace ui {

enum class MessageKind { Plain, Error, Warning, Success };

// A bar across the bottom of the window that goes away by itself after 4 seconds. One per
// window: a new message waits until the one shown has had its time, so that a message saying why
// something ended is read before the next one; the same message twice in a row is shown once.
class TransientMessage : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kDurationMs = 4000;

    // Shows `text` as plain text in the window of `anyWidgetInWindow`, after the messages already
    // in line there; null when there is no window.
    static TransientMessage *show(QWidget *anyWidgetInWindow, const QString &text, MessageKind kind);

    // The message on show.
    QString text() const;
    MessageKind kind() const { return m_kind; }
    static QColor backgroundColor(MessageKind kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

private:
    explicit TransientMessage(QWidget *host);
    struct Message
    {
        QString text;
        MessageKind kind;
        bool operator==(const Message &) const = default;
    };

    void enqueue(const Message &message);
    void setMessage(const Message &message);
    void showNextOrLeave();
    void place();

    QPointer<QWidget> m_host;
    QLabel *m_label = nullptr;
    QTimer m_timer;
    MessageKind m_kind = MessageKind::Plain;
    QList<Message> m_waiting;
};

inline TransientMessage *showTransientMessage(QWidget *anyWidgetInWindow, const QString &text,
                                              MessageKind kind = MessageKind::Plain)
{
    return TransientMessage::show(anyWidgetInWindow, text, kind);
}

} // namespace ui
