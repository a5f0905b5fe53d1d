#pragma once

#include "models/appointment_model.h"
#include "screens/agenda/agenda_block.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <utility>

// The columns of the agenda's grid: hour and half-hour lines, one block per appointment placed
// by its time alone, and the current-time line over them. Column 0 is at the leading edge.
// The blocks are drawn here and found under the pointer here: a click or Enter on one
// activates it, Tab moves between them.
class AgendaColumns : public QWidget
{
    Q_OBJECT
public:
    explicit AgendaColumns(QWidget *parent = nullptr);

    // Column i shows the appointments of `day` at the places columns[i] lists; the blocks refer
    // to the day's appointments, no copy of them is made.
    void setColumns(const QList<AppointmentModel> &day, const QList<QList<qsizetype>> &columns, double columnWidth);
    // Nothing hides the line.
    void setNowLineTop(std::optional<int> top);
    std::optional<int> nowLineTop() const { return m_nowTop; }

    int columnCount() const { return m_columnCount; }
    double columnWidth() const { return m_columnWidth; }
    // In this widget's coordinates, mirrored in a right-to-left layout.
    QRect columnRect(int index) const;
    // In column order, then in each column's order; later ones lie over earlier ones.
    const QList<AgendaBlock> &blocks() const { return m_blocks; }
    // The index of the block on top at `point`; -1 for none.
    int blockAt(const QPoint &point) const;
    // The block Enter activates while the grid has the focus; -1 for none.
    int focusedBlock() const { return m_focused; }
    // As a click on the block does.
    void activateBlock(int index);

    QSize sizeHint() const override;

Q_SIGNALS:
    void blockActivated(const AppointmentModel &appointment);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void placeBlocks();
    void setHovered(int index);
    void setFocused(int index);
    void updateBlock(int index);

    class NowLine;
    QList<AppointmentModel> m_day;
    int m_columnCount = 0;
    double m_columnWidth = 0;
    std::optional<int> m_nowTop;
    QList<AgendaBlock> m_blocks;
    // For each block, what the blocks over it cover of it: m_coveredRanges[i] places (first,
    // count) block i's spans in m_covered.
    QList<AgendaBlock::Span> m_covered;
    QList<std::pair<qsizetype, qsizetype>> m_coveredRanges;
    int m_hovered = -1;
    int m_focused = -1;
    int m_pressed = -1;
    NowLine *m_nowLine;
};
