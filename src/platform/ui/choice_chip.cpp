/*
 * Draws a checkable pill whose colours move between an unchecked and a checked look. Toggling
 * drives m_checkedLook towards 0 or 1, at once or through m_transition, and each paint fills both
 * colour sets from the palette and mixes them by that number. The size hint and the painting
 * measure the label in the same bold weight, so a chip given its hinted width shows its whole text
 * in either state.
 */
#include "platform/ui/choice_chip.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr int kHeight = 32;
constexpr int kPadding = 14;
constexpr int kLeading = 18;
constexpr int kGap = 6;

QFont labelFont(QFont font, bool checked)
{
    font.setWeight(checked ? QFont::DemiBold : QFont::Medium);
    return font;
}

} // namespace

ChoiceChip::ChoiceChip(const QString &text, QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("choiceChip"));
    setText(text);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setIconSize(QSize(kLeading, kLeading));
    m_transition.setDuration(0);
    connect(&m_transition, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_checkedLook = value.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        updateGeometry();
        m_transition.stop();
        if (m_transition.duration() <= 0) {
            m_checkedLook = checked ? 1 : 0;
            return;
        }
        // Starts from the look on screen, not from 0 or 1: a chip unchecked again at 0.4 runs from
        // 0.4 back to 0 without a jump.
        m_transition.setStartValue(m_checkedLook);
        m_transition.setEndValue(checked ? 1.0 : 0.0);
        m_transition.start();
    });
}

void ChoiceChip::setColors(const Colors &checked, const Colors &unchecked)
{
    m_checked = checked;
    m_unchecked = unchecked;
    update();
}

void ChoiceChip::setShowCheckmark(bool show)
{
    m_showCheckmark = show;
    updateGeometry();
    update();
}

bool ChoiceChip::hasLeading() const
{
    return (m_showCheckmark && isChecked()) || !icon().isNull();
}

QSize ChoiceChip::sizeHint() const
{
    // Measured with the bolder checked weight so a chip keeps its width when toggled.
    const QFontMetrics metrics(labelFont(font(), true));
    int width = 2 * kPadding + metrics.horizontalAdvance(text());
    // Room for the tick is kept even while unchecked. A label 50 wide gives 28 + 50 = 78, or 78 +
    // 24 = 102 with a tick or an icon.
    if (m_showCheckmark || !icon().isNull())
        width += kLeading + kGap;
    return {width, kHeight};
}

QSize ChoiceChip::minimumSizeHint() const
{
    return sizeHint();
}

void ChoiceChip::setTransitionDuration(int milliseconds)
{
    // QVariantAnimation refuses a negative duration, so one is taken as 0, which the toggled
    // handler treats as no animation.
    m_transition.setDuration(qMax(0, milliseconds));
}

ChoiceChip::Colors ChoiceChip::effective() const
{
    const Colors from = resolved(false);
    const Colors to = resolved(true);
    const qreal t = std::clamp(m_checkedLook, 0.0, 1.0);
    const auto mix = [t](const QColor &a, const QColor &b) {
        return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                                a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
    };
    // Widths are whole pixels, so they step while the colours glide: from 1 to 2, the border
    // becomes 2 once t reaches 0.5.
    return {mix(from.fill, to.fill), mix(from.border, to.border), mix(from.text, to.text),
            int(std::lround(from.borderWidth + (to.borderWidth - from.borderWidth) * t))};
}

ChoiceChip::Colors ChoiceChip::resolved(bool checked) const
{
    // The Active group is named throughout, so the fallback colours don't change when the window
    // loses focus.
    const QPalette &p = palette();
    Colors c = checked ? m_checked : m_unchecked;
    if (checked) {
        if (!c.fill.isValid())
            c.fill = p.color(QPalette::Active, QPalette::Highlight);
        // Must follow the fill's fallback: the border takes whichever fill was settled on, and so
        // doesn't show against it.
        if (!c.border.isValid())
            c.border = c.fill;
        if (!c.text.isValid())
            c.text = p.color(QPalette::Active, QPalette::HighlightedText);
    } else {
        if (!c.fill.isValid())
            c.fill = p.color(QPalette::Active, QPalette::Base);
        if (!c.border.isValid())
            c.border = p.color(QPalette::Active, QPalette::Midlight);
        if (!c.text.isValid())
            c.text = p.color(QPalette::Active, QPalette::Text);
    }
    return c;
}

void ChoiceChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.38);
    const Colors c = effective();
    // A pen straddles its outline, so the pill shrinks by half the border width to keep the stroke
    // inside the widget.
    const qreal inset = c.borderWidth / 2.0;
    const QRectF pill = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Width 0 needs NoPen, because QPen draws a zero width as a one-pixel line.
    painter.setPen(c.borderWidth > 0 ? QPen(c.border, c.borderWidth) : Qt::NoPen);
    QColor fill = c.fill;
    if (isDown() || underMouse())
        fill = fill.darker(isDown() ? 110 : 104);
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    if (hasFocus()) {
        QPen focus(palette().color(QPalette::Active, QPalette::Highlight), 2);
        painter.setPen(focus);
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(pill.adjusted(1, 1, -1, -1), pill.height() / 2 - 1, pill.height() / 2 - 1);
    }

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QRect content = rect().adjusted(kPadding, 0, -kPadding, 0);
    const QFontMetrics metrics(labelFont(font(), true));
    const int leadingWidth = hasLeading() ? kLeading + kGap : 0;
    // Narrower than its text (a long name on a short line), the chip cuts it with an ellipsis.
    const int room = content.width() - leadingWidth;
    const QString shown =
        metrics.horizontalAdvance(text()) <= room ? text() : metrics.elidedText(text(), Qt::ElideRight, qMax(0, room));
    const int textWidth = metrics.horizontalAdvance(shown);
    const int used = textWidth + leadingWidth;
    // With the 102-wide chip above, content is 74 wide. Checked, tick and label use all 74 and
    // start at 14; unchecked, the label alone uses 50 and starts at 14 + 12 = 26, centred in the
    // room kept for the tick.
    const int start = content.left() + qMax(0, (content.width() - used) / 2);
    QRect leadingBox(start, (height() - kLeading) / 2, kLeading, kLeading);
    QRect textBox(start + leadingWidth, 0, textWidth, height());
    if (rtl) {
        // QRect::right() is left + width - 1, hence the extra 1. In a chip 102 wide, a box
        // spanning 14 to 31 moves to 102 - 31 - 1 = 70, leaving the same 14 on the right.
        leadingBox.moveLeft(width() - leadingBox.right() - 1);
        textBox.moveLeft(width() - textBox.right() - 1);
    }
    // While checked, the tick takes the icon's place, so the two never need more than one leading
    // box.
    if (m_showCheckmark && isChecked()) {
        QPainterPath tick;
        const QRectF b = leadingBox;
        tick.moveTo(b.left() + b.width() * 0.18, b.top() + b.height() * 0.52);
        tick.lineTo(b.left() + b.width() * 0.40, b.top() + b.height() * 0.74);
        tick.lineTo(b.left() + b.width() * 0.84, b.top() + b.height() * 0.28);
        painter.setPen(QPen(c.text, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    } else if (!icon().isNull()) {
        icon().paint(&painter, leadingBox);
    }
    painter.setPen(c.text);
    // The box was measured in the checked weight; the label is drawn in its current one, centred
    // in that box.
    painter.setFont(labelFont(font(), isChecked()));
    painter.drawText(textBox, Qt::AlignCenter | Qt::TextSingleLine, shown);
}

} // namespace ui
