#include "platform/ui/reading_direction_style.h"

#include <QEvent>
#include <QLabel>
#include <QVariant>

namespace ui {

namespace {

// What the label's owner asked for, and what it was turned into.
const char *const kLogicalAlignment = "veloraLogicalAlignment";
const char *const kVisualAlignment = "veloraVisualAlignment";

void alignByLayoutDirection(QLabel *label)
{
    const Qt::Alignment current = label->alignment();
    const QVariant visual = label->property(kVisualAlignment);
    Qt::Alignment logical;
    if (visual.isValid() && Qt::Alignment(visual.toInt()) == current) {
        logical = Qt::Alignment(label->property(kLogicalAlignment).toInt());
    } else if (current & Qt::AlignAbsolute) {
        // The owner chose a side of the screen.
        label->setProperty(kLogicalAlignment, QVariant());
        label->setProperty(kVisualAlignment, QVariant());
        return;
    } else {
        logical = current;
    }
    const Qt::Alignment horizontal = logical & Qt::AlignHorizontal_Mask;
    Qt::Alignment resolved = logical;
    if (!(horizontal & (Qt::AlignHCenter | Qt::AlignJustify))) {
        // No horizontal flag reads as leading, as Qt draws it.
        const bool leading = !(horizontal & Qt::AlignRight);
        const bool rightToLeft = label->layoutDirection() == Qt::RightToLeft;
        const Qt::Alignment side = leading != rightToLeft ? Qt::AlignLeft : Qt::AlignRight;
        resolved = (logical & ~Qt::AlignHorizontal_Mask) | side | Qt::AlignAbsolute;
    }
    label->setProperty(kLogicalAlignment, int(logical));
    label->setProperty(kVisualAlignment, int(resolved));
    if (resolved != current)
        label->setAlignment(resolved);
}

} // namespace

ReadingDirectionStyle::ReadingDirectionStyle(QStyle *base) : QProxyStyle(base) {}

void ReadingDirectionStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        label->installEventFilter(this);
        alignByLayoutDirection(label);
    }
}

void ReadingDirectionStyle::unpolish(QWidget *widget)
{
    if (qobject_cast<QLabel *>(widget))
        widget->removeEventFilter(this);
    QProxyStyle::unpolish(widget);
}

bool ReadingDirectionStyle::eventFilter(QObject *watched, QEvent *event)
{
    // A direction change moves the text; an alignment set after the label was shown is
    // taken before it is painted.
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::Paint) {
        if (auto *label = qobject_cast<QLabel *>(watched))
            alignByLayoutDirection(label);
    }
    return QProxyStyle::eventFilter(watched, event);
}

} // namespace ui
