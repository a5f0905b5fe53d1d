#pragma once

#include "models/appointment_model.h"

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>
#include <span>

class QPainter;

// One appointment in its member's column: the time range, the client and the service on a
// tinted card with a coloured leading edge. No status and no price. The grid places and draws
// it; a block is no widget, so that a busy day costs no widget per appointment.
class AgendaBlock
{
public:
    // `appointment` is kept by reference: it must outlive the block.
    AgendaBlock(const AppointmentModel &appointment, int column, const QColor &color);

    const AppointmentModel &appointment() const { return *m_appointment; }
    int column() const { return m_column; }
    // In the grid's coordinates.
    QRect geometry() const { return m_geometry; }
    void setGeometry(const QRect &geometry) { m_geometry = geometry; }

    QString timeText() const;
    QString clientText() const;
    // The time range, the client and the service, for assistive tools.
    QString accessibleName() const;

    // Rows [top, bottom) of the grid that blocks drawn later cover from edge to edge.
    struct Span
    {
        int top;
        int bottom;
    };
    // A line lying entirely in one of `covered` (disjoint spans) is not drawn: it would be drawn
    // over. Nor is one far enough above or below `exposed`, the part of the grid being painted.
    void paint(QPainter &painter, Qt::LayoutDirection direction, bool highlighted, std::span<const Span> covered,
               const QRect &exposed) const;

private:
    const AppointmentModel *m_appointment;
    int m_column;
    QColor m_color;
    QRect m_geometry;
};
