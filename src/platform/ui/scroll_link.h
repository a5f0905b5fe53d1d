#pragma once

#include <QList>
#include <QObject>
#include <QScrollBar>

namespace ui {

// Keeps scroll bars at one value: scrolling one moves the others. The group remembers the
// value last scrolled to; a bar whose range changes (a resize, new content) is put back at it,
// clamped, without moving the others, so resizes never feed back into each other.
class ScrollLink : public QObject
{
    Q_OBJECT
public:
    explicit ScrollLink(QObject *parent = nullptr);

    // A new bar starts at the group's value.
    void add(QScrollBar *bar);
    int value() const { return m_value; }

private:
    void scrolled(QScrollBar *source, int value);
    void rangeChanged(QScrollBar *bar);

    // Plain pointers, each dropped on its bar's destroyed(): a widget emits it from ~QWidget,
    // when the bar is no longer a QScrollBar, so a QPointer<QScrollBar> could not be read there.
    QList<QScrollBar *> m_bars;
    int m_value = 0;
    bool m_syncing = false;
};

} // namespace ui
