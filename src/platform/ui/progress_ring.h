/*
 * Holds the ring's look and its repaint timer, which runs only between a show and a hide event.
 */
#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QWidget>

namespace ui {

// An indeterminate circular progress indicator, in the palette's highlight colour unless given.
class ProgressRing : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressRing(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    void setDiameter(int diameter);
    void setStrokeWidth(qreal width);
    bool isAnimating() const { return m_timer.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // Invalid until set; painting then looks up the palette's highlight, so a palette change is
    // followed.
    QColor m_color;
    int m_diameter = 36;
    qreal m_strokeWidth = 4;
    // Also the source of isAnimating(), which tells whether repaints are being requested.
    QBasicTimer m_timer;
};

} // namespace ui
