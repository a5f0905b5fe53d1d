#include "screens/agenda/agenda_block.h"

#include "screens/agenda/agenda_geometry.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextOption>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kMuted = 0xFF475569;
constexpr int kBorderWidth = 3;
constexpr int kPadding = 6;
constexpr qreal kRadius = 6;

} // namespace

AgendaBlock::AgendaBlock(const AppointmentModel &appointment, const QColor &color, QWidget *parent)
    : QWidget(parent), m_appointment(appointment), m_color(color)
{
    setObjectName(QStringLiteral("agendaBlock"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    refreshTexts();
}

void AgendaBlock::setAppointment(const AppointmentModel &appointment, const QColor &color)
{
    m_appointment = appointment;
    m_color = color;
    refreshTexts();
    update();
}

QString AgendaBlock::clientText() const
{
    return m_appointment.clientName ? *m_appointment.clientName : translate("common_client", QStringLiteral("Client"));
}

void AgendaBlock::refreshTexts()
{
    m_timeText = AgendaGeometry::timeRangeText(m_appointment.dateTime, m_appointment.durationMinutes);
    setAccessibleName(m_timeText + QLatin1Char(' ') + clientText() + QLatin1Char(' ') + m_appointment.serviceName);
}

void AgendaBlock::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        refreshTexts();
    QWidget::changeEvent(event);
}

void AgendaBlock::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // The colour's rounded box, then the tinted body over all of it but the leading edge. No
    // clip path: a day of many blocks would pay for one per block, and for every text clipped by it.
    constexpr float kTint = 0.45f;
    QColor fill = QColor::fromRgbF(1 - kTint + kTint * m_color.redF(), 1 - kTint + kTint * m_color.greenF(),
                                   1 - kTint + kTint * m_color.blueF());
    if (underMouse() || hasFocus())
        fill = fill.darker(106);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawRoundedRect(box, kRadius, kRadius);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    const QRectF body = rightToLeft ? box.adjusted(0, 0, -kBorderWidth, 0) : box.adjusted(kBorderWidth, 0, 0, 0);
    painter.setBrush(fill);
    painter.drawRoundedRect(body, kRadius, kRadius);
    // Square where the body meets the edge.
    const QRectF seam = rightToLeft ? QRectF(body.right() - kRadius, body.top(), kRadius, body.height())
                                    : QRectF(body.left(), body.top(), kRadius, body.height());
    painter.fillRect(seam, fill);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // Three lines from the top; what does not fit is cut off by the block's edge.
    const int textLeft = kBorderWidth + kPadding;
    const int textWidth = std::max(0, width() - textLeft - kPadding);
    int y = 4;
    // `digits`: read left to right in every language, so that "start - end" keeps its order in
    // a right-to-left page, on the leading side.
    auto drawLine = [&](const QString &text, const QFont &font, QRgb color, bool digits = false) {
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(color));
        const QFontMetrics metrics(font);
        QRect line(textLeft, y, textWidth, metrics.height());
        line = QStyle::visualRect(layoutDirection(), rect(), line);
        QTextOption option(QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft | Qt::AlignTop)
                           | Qt::AlignAbsolute);
        option.setTextDirection(digits ? Qt::LeftToRight : layoutDirection());
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(QRectF(line), metrics.elidedText(text, Qt::ElideRight, textWidth), option);
        y += metrics.height();
    };
    drawLine(m_timeText, AppFonts::text(11, QFont::Medium), kMuted, true);
    drawLine(clientText(), AppFonts::text(12, QFont::Bold), kText);
    drawLine(m_appointment.serviceName, AppFonts::text(11), kMuted);
}

void AgendaBlock::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        event->accept();
    else
        QWidget::mousePressEvent(event);
}

void AgendaBlock::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT activated(m_appointment);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AgendaBlock::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT activated(m_appointment);
        return;
    }
    QWidget::keyPressEvent(event);
}
