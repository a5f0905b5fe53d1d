#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QWidget>

// The application object of a measured run: it notes when each frame of a shown window has been
// painted and handed to the window system (the end of the window's update request).
class FrameClock : public QApplication
{
public:
    FrameClock(int &argc, char **argv) : QApplication(argc, argv) { m_clock.start(); }

    qint64 nowNs() const { return m_clock.nsecsElapsed(); }
    qint64 lastFrameNs() const { return m_lastFrameNs; }

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool frame = event->type() == QEvent::UpdateRequest && receiver->isWidgetType()
            && static_cast<QWidget *>(receiver)->isWindow() && static_cast<QWidget *>(receiver)->isVisible();
        const bool handled = QApplication::notify(receiver, event);
        if (frame)
            m_lastFrameNs = m_clock.nsecsElapsed();
        return handled;
    }

private:
    QElapsedTimer m_clock;
    qint64 m_lastFrameNs = -1;
};
