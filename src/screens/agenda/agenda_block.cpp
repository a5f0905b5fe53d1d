#include "screens/agenda/agenda_block.h"

#include "screens/agenda/agenda_geometry.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"

#include <QPainter>
#include <QStyle>
#include <QTextOption>

#include <algorithm>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kMuted = 0xFF475569;
constexpr int kBorderWidth = 3;
constexpr int kPadding = 6;
constexpr int kTextTop = 4;
constexpr qreal kRadius = 6;

} // namespace

AgendaBlock::AgendaBlock(const AppointmentModel &appointment, int column, const QColor &color)
    : m_appointment(appointment), m_column(column), m_color(color),
      m_timeText(AgendaGeometry::timeRangeText(appointment.dateTime, appointment.durationMinutes))
{}

QString AgendaBlock::clientText() const
{
    return m_appointment.clientName ? *m_appointment.clientName : translate("common_client", QStringLiteral("Client"));
}

QString AgendaBlock::accessibleName() const
{
    return m_timeText + QLatin1Char(' ') + clientText() + QLatin1Char(' ') + m_appointment.serviceName;
}

void AgendaBlock::paint(QPainter &painter, Qt::LayoutDirection direction, bool highlighted,
                        const QList<Span> &covered) const
{
    painter.save();
    painter.translate(m_geometry.topLeft());
    const QRect own(QPoint(0, 0), m_geometry.size());
    // What does not fit is cut off by the block's edge.
    painter.setClipRect(own);
    const QRectF box = QRectF(own);
    // The colour's rounded box, then the tinted body over all of it but the leading edge. No
    // rounded clip: a day of many blocks would pay for one per block, and for every text clipped by it.
    constexpr float kTint = 0.45f;
    QColor fill = QColor::fromRgbF(1 - kTint + kTint * m_color.redF(), 1 - kTint + kTint * m_color.greenF(),
                                   1 - kTint + kTint * m_color.blueF());
    if (highlighted)
        fill = fill.darker(106);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(box, kRadius, kRadius);
    const bool rightToLeft = direction == Qt::RightToLeft;
    const QRectF body = rightToLeft ? box.adjusted(0, 0, -kBorderWidth, 0) : box.adjusted(kBorderWidth, 0, 0, 0);
    painter.setBrush(fill);
    painter.drawRoundedRect(body, kRadius, kRadius);
    // Square where the body meets the edge.
    const QRectF seam = rightToLeft ? QRectF(body.right() - kRadius, body.top(), kRadius, body.height())
                                    : QRectF(body.left(), body.top(), kRadius, body.height());
    painter.fillRect(seam, fill);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Three lines from the top.
    const int textLeft = kBorderWidth + kPadding;
    const int textWidth = std::max(0, own.width() - textLeft - kPadding);
    int y = kTextTop;
    // `digits`: read left to right in every language, so that "start - end" keeps its order in
    // a right-to-left page, on the leading side.
    auto drawLine = [&](const QString &text, const QFont &font, QRgb color, bool digits = false) {
        const QFontMetrics metrics(font);
        const QRect line = QStyle::visualRect(direction, own, QRect(textLeft, y, textWidth, metrics.height()));
        y += metrics.height();
        const QRect shownPart = line & own;
        const int top = m_geometry.top() + shownPart.top();
        const int bottom = top + shownPart.height();
        const bool hidden = std::any_of(covered.cbegin(), covered.cend(),
                                        [&](const Span &span) { return span.top <= top && bottom <= span.bottom; });
        if (shownPart.isEmpty() || hidden)
            return;
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(color));
        QTextOption option(QStyle::visualAlignment(direction, Qt::AlignLeft | Qt::AlignTop) | Qt::AlignAbsolute);
        option.setTextDirection(digits ? Qt::LeftToRight : direction);
        option.setWrapMode(QTextOption::NoWrap);
        const bool fits = metrics.horizontalAdvance(text) <= textWidth;
        painter.drawText(QRectF(line), fits ? text : metrics.elidedText(text, Qt::ElideRight, textWidth), option);
    };
    drawLine(m_timeText, AppFonts::text(11, QFont::Medium), kMuted, true);
    drawLine(clientText(), AppFonts::text(12, QFont::Bold), kText);
    drawLine(m_appointment.serviceName, AppFonts::text(11), kMuted);
    painter.restore();
}
