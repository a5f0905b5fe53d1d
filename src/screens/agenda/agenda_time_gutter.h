#pragma once

#include <QPointer>
#include <QScrollBar>
#include <QWidget>

// The hour labels beside the agenda's grid, 08:00 to 20:00, following the grid's vertical
// scrolling; the wheel over it scrolls the grid.
class AgendaTimeGutter : public QWidget
{
    Q_OBJECT
public:
    AgendaTimeGutter(QScrollBar *gridBar, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPointer<QScrollBar> m_gridBar;
};
