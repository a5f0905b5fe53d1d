#include "platform/ui/scroll_link.h"

#include <algorithm>

namespace ui {

ScrollLink::ScrollLink(QObject *parent) : QObject(parent) {}

void ScrollLink::add(QScrollBar *bar)
{
    if (!bar || m_bars.contains(bar))
        return;
    m_bars.append(bar);
    rangeChanged(bar);
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) { scrolled(bar, value); });
    // Emitted before the bar clamps its value to the new range: the clamp then finds the
    // group's value already in place.
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] { rangeChanged(bar); });
    connect(bar, &QObject::destroyed, this, [this, bar] { m_bars.removeAll(bar); });
}

void ScrollLink::scrolled(QScrollBar *source, int value)
{
    if (m_syncing)
        return;
    m_value = value;
    m_syncing = true;
    for (QScrollBar *bar : std::as_const(m_bars)) {
        if (bar != source)
            bar->setValue(value);
    }
    m_syncing = false;
}

void ScrollLink::rangeChanged(QScrollBar *bar)
{
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    bar->setValue(std::clamp(m_value, bar->minimum(), bar->maximum()));
    m_syncing = wasSyncing;
}

} // namespace ui
