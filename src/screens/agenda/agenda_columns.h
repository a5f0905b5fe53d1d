#pragma once

#include "models/appointment_model.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class AgendaBlock;

// The columns of the agenda's grid: hour and half-hour lines, one block per appointment placed
// by its time alone, and the current-time line over them. Column 0 is at the leading edge.
class AgendaColumns : public QWidget
{
    Q_OBJECT
public:
    explicit AgendaColumns(QWidget *parent = nullptr);

    // Blocks are kept per appointment from one call to the next.
    void setColumns(const QList<QList<AppointmentModel>> &columns, double columnWidth);
    // Nothing hides the line.
    void setNowLineTop(std::optional<int> top);
    std::optional<int> nowLineTop() const { return m_nowTop; }

    int columnCount() const { return int(m_columns.size()); }
    double columnWidth() const { return m_columnWidth; }
    // In this widget's coordinates, mirrored in a right-to-left layout.
    QRect columnRect(int index) const;
    // In column order, then in each column's order.
    QList<AgendaBlock *> blocks() const { return m_order; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void blockActivated(const AppointmentModel &appointment);
    // A block was made: those that watch the grid's presses watch it too.
    void blockCreated(AgendaBlock *block);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeBlocks();

    class NowLine;
    QList<QList<AppointmentModel>> m_columns;
    double m_columnWidth = 0;
    std::optional<int> m_nowTop;
    QHash<QString, AgendaBlock *> m_blocks; // on show, by appointment
    QList<AgendaBlock *> m_spare; // hidden, for the next appointments
    QList<AgendaBlock *> m_order;
    QList<int> m_blockColumns;
    NowLine *m_nowLine;
};
