/*
 * Paints a fixed-width column of hour labels that keeps level with the grid by subtracting the
 * grid scroll bar's value at drawing time, rather than by being scrolled itself. The bar is the
 * one link to the grid: each change of its value triggers a repaint here, and wheel events that
 * land on the labels are handed to it.
 */
#include "screens/agenda/agenda_time_gutter.h"

#include "screens/agenda/agenda_geometry.h"
#include "theme/app_fonts.h"

#include <QApplication>
#include <QPainter>
#include <QWheelEvent>

namespace {

constexpr QRgb kLabelColor = 0xFF94A3B8;

} // namespace

AgendaTimeGutter::AgendaTimeGutter(QScrollBar *gridBar, QWidget *parent) : QWidget(parent), m_gridBar(gridBar)
{
    setObjectName(QStringLiteral("agendaTimeGutter"));
    setFixedWidth(AgendaGeometry::kGutterWidth);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);
    if (gridBar)
        connect(gridBar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
}

QSize AgendaTimeGutter::sizeHint() const
{
    return {AgendaGeometry::kGutterWidth, AgendaGeometry::kGridHeight};
}

void AgendaTimeGutter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QFont font = AppFonts::text(12, QFont::Medium);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(kLabelColor));
    // The QPointer turns null if the bar is destroyed first; the labels are then drawn unscrolled
    // and the wheel falls back to QWidget.
    const int offset = m_gridBar ? m_gridBar->value() : 0;
    const int lineHeight = QFontMetrics(font).height();
    for (int row = 0; row < AgendaGeometry::kHourRows; ++row) {
        const int top = AgendaGeometry::hourLineY(row) - AgendaGeometry::kLabelAbove - offset;
        const QString label = QStringLiteral("%1:00").arg(AgendaGeometry::kFirstHour + row, 2, 10, QLatin1Char('0'));
        painter.drawText(QRect(0, top, width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop, label);
    }
}

void AgendaTimeGutter::wheelEvent(QWheelEvent *event)
{
    if (m_gridBar)
        QApplication::sendEvent(m_gridBar, event);
    else
        QWidget::wheelEvent(event);
}
