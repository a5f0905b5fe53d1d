#pragma once

#include <QColor>
#include <QWidget>

// A thin rounded track filled to a share of its length from the start of the reading
// direction (the right in a right-to-left layout).
class RatioBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double fillRatio READ fillRatio)
public:
    static constexpr QRgb kTrack = 0xFFEEF2F6;

    explicit RatioBar(QWidget *parent = nullptr, int thickness = 8);

    // Clamped to 0..1.
    void setFill(double ratio, const QColor &color);
    double fillRatio() const { return m_ratio; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_ratio = 0;
    QColor m_color;
};
