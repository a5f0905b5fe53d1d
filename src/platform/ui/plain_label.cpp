#include "platform/ui/plain_label.h"

#include "platform/ui/elided_label.h"

#include <QFontMetrics>
#include <QPalette>
#include <QStyle>

namespace ui {

namespace {

// QLabel's bounds for the text of a label that does not wrap.
constexpr int kUnboundedWidth = 2000;
constexpr int kUnboundedHeight = 2000;
// A layout asks for the height at its width and, inside a box, at one or two more.
constexpr qsizetype kKeptHeights = 4;

template<typename Label>
Label *styled(Label *label, const QString &objectName, const QFont &font, QRgb color)
{
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColor(label, QColor::fromRgba(color));
    return label;
}

} // namespace

PlainLabel::PlainLabel(QWidget *parent) : QLabel(parent) {}

bool PlainLabel::Measure::sameInputs(const Measure &other) const
{
    return text == other.text && margins == other.margins && margin == other.margin && indent == other.indent
        && frameWidth == other.frameWidth && alignment == other.alignment && minimum == other.minimum
        && font == other.font;
}

bool PlainLabel::isPlainText() const
{
    // An empty label may be no text label at all, which QLabel sizes apart; it costs nothing.
    return textFormat() == Qt::PlainText && !text().isEmpty() && pixmap().isNull() && !buddy()
        && !(textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
}

bool PlainLabel::isOneLineText() const
{
    return isPlainText() && !wordWrap();
}

PlainLabel::Measure PlainLabel::inputs() const
{
    Measure inputs;
    inputs.text = text();
    inputs.font = font();
    inputs.margins = contentsMargins();
    inputs.margin = margin();
    inputs.indent = indent();
    inputs.frameWidth = frameWidth();
    inputs.alignment = alignment();
    inputs.minimum = minimumSize();
    return inputs;
}

QSize PlainLabel::oneLineSize() const
{
    Measure inputs = this->inputs();
    if (m_measured && m_measure.sameInputs(inputs))
        return m_measure.size;

    // As QLabel sizes a text it does not wrap: its bounds plus the margin, the indent (or, with
    // a frame and no indent, the width of an "x") and the contents margins.
    const QFontMetrics metrics = fontMetrics();
    const Qt::Alignment visual =
        QStyle::visualAlignment(inputs.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, inputs.alignment);
    int horizontalExtra = 2 * inputs.margin;
    int verticalExtra = horizontalExtra;
    int indentation = inputs.indent;
    if (indentation < 0 && inputs.frameWidth)
        indentation = metrics.horizontalAdvance(QLatin1Char('x')) - inputs.margin * 2;
    if (indentation > 0) {
        if (visual & (Qt::AlignLeft | Qt::AlignRight))
            horizontalExtra += indentation;
        if (visual & (Qt::AlignTop | Qt::AlignBottom))
            verticalExtra += indentation;
    }
    const QSize marginsSize(inputs.margins.left() + inputs.margins.right(),
                            inputs.margins.top() + inputs.margins.bottom());
    const int flags = int(visual & ~(Qt::AlignVCenter | Qt::AlignHCenter));
    const QRect bounds = metrics.boundingRect(0, 0, kUnboundedWidth - horizontalExtra - marginsSize.width(),
                                              kUnboundedHeight, flags, inputs.text);
    inputs.size = (QSize(bounds.width() + horizontalExtra, bounds.height() + verticalExtra) + marginsSize)
                      .expandedTo(inputs.minimum);
    m_measure = std::move(inputs);
    m_measured = true;
    return m_measure.size;
}

QSize PlainLabel::sizeHint() const
{
    ensurePolished();
    return isOneLineText() ? oneLineSize() : QLabel::sizeHint();
}

QSize PlainLabel::minimumSizeHint() const
{
    ensurePolished();
    return isOneLineText() ? oneLineSize() : QLabel::minimumSizeHint();
}

int PlainLabel::heightForWidth(int width) const
{
    ensurePolished();
    if (!isPlainText() || !wordWrap())
        return QLabel::heightForWidth(width);
    Measure inputs = this->inputs();
    if (!m_wrapped.sameInputs(inputs)) {
        m_wrapped = std::move(inputs);
        m_heights.clear();
    }
    for (const auto &[measuredWidth, height] : std::as_const(m_heights)) {
        if (measuredWidth == width)
            return height;
    }
    const int height = QLabel::heightForWidth(width);
    if (m_heights.size() == kKeptHeights)
        m_heights.removeFirst();
    m_heights.append({width, height});
    return height;
}

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    // Inside a button a label would otherwise take the button's text colour.
    label->setForegroundRole(QPalette::WindowText);
}

QLabel *plainLabel(const QString &objectName, const QFont &font, QRgb color, QWidget *parent)
{
    return styled(new PlainLabel(parent), objectName, font, color);
}

ElidedLabel *elidedLabel(const QString &objectName, const QFont &font, QRgb color, QWidget *parent)
{
    return styled(new ElidedLabel(parent), objectName, font, color);
}

} // namespace ui
