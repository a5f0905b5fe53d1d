#include "widgets/elided_label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

ElidedLabel::ElidedLabel(const QString &objectName, const QFont &font, QRgb color, QWidget *parent) : QLabel(parent)
{
    setObjectName(objectName);
    setTextFormat(Qt::PlainText);
    setFont(font);
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, QColor::fromRgba(color));
    setPalette(colors);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + margins.left() + margins.right(),
            QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, area.width());
    // The layout's direction places the text, not the direction of its first letters. An
    // alignment already turned into a side of the screen (the application's style does so for
    // every label) stands as it is: turned again, it would put the text on the trailing side.
    const Qt::Alignment own = alignment();
    const Qt::Alignment placement =
        own & Qt::AlignAbsolute ? own : QStyle::visualAlignment(layoutDirection(), own) | Qt::AlignAbsolute;
    // Within its place the text keeps its own direction: "+212 6..." reads the same in Arabic.
    painter.setLayoutDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    style()->drawItemText(&painter, area, int(placement), palette(), isEnabled(), shown, foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateToolTip();
}

void ElidedLabel::updateToolTip()
{
    setToolTip(isElided() ? text() : QString());
}
