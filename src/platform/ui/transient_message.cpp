/*
 * Keeps one message bar per overlay host and feeds it from a queue. show() finds the bar by its
 * object name among the host's children and queues the message there, or creates a bar and fills
 * it at once. Each timeout moves the next waiting message into the same bar, or retires the bar
 * when none is left. The geometry is set by hand, as the bar is in no layout of the host.
 */
#include "platform/ui/transient_message.h"

#include "platform/ui/overlay_host.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace ui {

namespace {

const QString kObjectName = QStringLiteral("transientMessage");

} // namespace

TransientMessage *TransientMessage::show(QWidget *anyWidgetInWindow, const QString &text, MessageKind kind)
{
    QWidget *host = overlayHost(anyWidgetInWindow);
    if (!host)
        return nullptr;
    // Direct children only, so a bar belonging to a host nested deeper is not taken for this
    // one's.
    if (auto *shown = host->findChild<TransientMessage *>(kObjectName, Qt::FindDirectChildrenOnly)) {
        shown->enqueue({text, kind});
        return shown;
    }
    auto *message = new TransientMessage(host);
    message->setMessage({text, kind});
    return message;
}

QColor TransientMessage::backgroundColor(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Error: return QColor(0xFFDC2626);
    case MessageKind::Warning: return QColor(0xFFEA580C);
    case MessageKind::Success: return QColor(0xFF558148);
    case MessageKind::Plain: break;
    }
    return QColor(0xFF2F312D);
}

TransientMessage::TransientMessage(QWidget *host) : QFrame(host), m_host(host), m_label(new QLabel(this))
{
    setObjectName(kObjectName);
    setAttribute(Qt::WA_StyledBackground);
    m_label->setObjectName(QStringLiteral("transientMessageText"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::NoTextInteraction);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 14);
    layout->addWidget(m_label);
    m_timer.setSingleShot(true);
    // Each message shows for its full time: a coarse timer may end it up to a twentieth early.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TransientMessage::showNextOrLeave);
    host->installEventFilter(this);
}

QString TransientMessage::text() const
{
    return m_label->text();
}

void TransientMessage::enqueue(const Message &message)
{
    if (!m_waiting.isEmpty()) {
        // Only neighbours in line are compared, by text and kind: with A on show and B waiting,
        // another A is queued, but another B is dropped.
        if (m_waiting.last() != message)
            m_waiting.append(message);
        return;
    }
    // With nothing waiting, a repeat of the shown message restarts its time: repeated after 3
    // seconds, it stays for 7 in all.
    if (Message{text(), m_kind} == message)
        m_timer.start(kDurationMs);
    else
        m_waiting.append(message);
}

void TransientMessage::showNextOrLeave()
{
    if (!m_waiting.isEmpty()) {
        setMessage(m_waiting.takeFirst());
        return;
    }
    // A message shown from now on, before the deletion has run, starts a bar of its own.
    setObjectName(QString());
    hide();
    deleteLater();
}

void TransientMessage::setMessage(const Message &message)
{
    const MessageKind kind = message.kind;
    m_kind = kind;
    m_label->setText(message.text);
    const QColor foreground = kind == MessageKind::Plain ? QColor(0xFFF1F1EB) : QColor(Qt::white);
    // The selectors spell out the two object names, so renaming either widget means changing them
    // here as well.
    setStyleSheet(QStringLiteral("#transientMessage { background: %1; }"
                                 "#transientMessageText { color: %2; font-size: 14px; }")
                      .arg(backgroundColor(kind).name(), foreground.name()));
    // Placed once the text and the style are in, since the height depends on both.
    place();
    // Qualified because the static show() of this class hides the inherited one.
    QFrame::show();
    raise();
    m_timer.start(kDurationMs);
}

void TransientMessage::place()
{
    if (!m_host)
        return;
    const int width = m_host->width();
    // The wrapped text decides the height at the host's full width, with the size hint as fallback
    // when there is no such height. It is capped at the host's height: in a host 600 tall, a bar
    // of 48 starts at 552.
    const int height = qMin(heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height(), m_host->height());
    setGeometry(0, m_host->height() - height, width, height);
}

bool TransientMessage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

bool TransientMessage::event(QEvent *event)
{
    // Posted when the label's size needs change, for instance by a new font, so the bar's height
    // follows.
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QFrame::event(event);
}

} // namespace ui
