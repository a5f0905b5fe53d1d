/*
 * Measures the text against the inner width and draws a cut copy when it is too long. Painting,
 * the tooltip and isElided() all go through shownText(), so they agree on whether the text is cut.
 * Nothing is stored: each call measures again at the current size and font.
 */
#include "platform/ui/elided_label.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

namespace ui {

ElidedLabel::ElidedLabel(QWidget *parent) : PlainLabel(parent)
{
    // Eliding counts plain characters; markup would be measured and cut as if it were text.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int ElidedLabel::availableWidth() const
{
    return contentsRect().width() - 2 * margin();
}

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, availableWidth());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize full = PlainLabel::minimumSizeHint();
    const QMargins margins = contentsMargins();
    // With a full width of 200 and an ellipsis of 12, the minimum is 12 plus margins; a text
    // narrower than the ellipsis keeps its own width.
    const int ellipsis = fontMetrics().horizontalAdvance(QStringLiteral("…"));
    return {qMin(full.width(), ellipsis + margins.left() + margins.right() + 2 * margin()), full.height()};
}

bool ElidedLabel::event(QEvent *event)
{
    // The whole text, only while it is cut; a tooltip of the owner's own stays its own.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (isElided())
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // Handled even when nothing is shown, so the event does not travel on to a parent's
        // tooltip.
        return true;
    }
    return PlainLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    const QString shown = shownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    QStyleOption option;
    option.initFrom(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Direction comes from the whole text, alignment from the layout: a Latin name in a
    // right-to-left window sits at the right but still reads left to right, with its ellipsis at
    // the end.
    const bool rightToLeft = text().isRightToLeft();
    const int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()))
        | (rightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight);
    style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), shown, foregroundRole());
}

} // namespace ui
