#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace ui {

// A rounded panel with a soft shadow. The shadow is drawn inside the widget's own rectangle,
// in its contents margins, so that it shows in scroll areas and under clipping parents; a
// layout set on the card lays out inside the visible panel. Every card keeps that margin, with
// or without its shadow, so that the edges of cards laid out one under another line up; what
// lines up with cards on a page is inset by kShadowMargin.
class Card : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kShadowMargin = 8;

    explicit Card(QWidget *parent = nullptr);

    void setRadius(qreal radius);
    qreal radius() const { return m_radius; }
    void setFillColor(const QColor &color);
    void setBorderColor(const QColor &color);
    // A flat card (a border, no shadow) keeps the margin of the others.
    void setShadowVisible(bool visible);
    // The visible panel, inside the shadow margins.
    QRect panelRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static QImage shadowTile(qreal radius);
    // The tile's corner size: shadow margin, rounded corner and blur.
    static int shadowBorder(qreal radius);

    QColor m_fill = Qt::white;
    QColor m_border;
    qreal m_radius = 12;
    bool m_shadowVisible = true;
};

} // namespace ui
