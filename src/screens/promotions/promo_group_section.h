#pragma once

#include <QColor>
#include <QFrame>

class PromotionGrid;
class QLabel;
class QToolButton;

// A white card for one group of promotions: a header (icon on a tinted square, title, count and
// an arrow) that folds the group's grid in and out when clicked.
class PromoGroupSection : public QFrame
{
    Q_OBJECT
public:
    PromoGroupSection(const QString &objectName, const QString &icon, QRgb tint, QRgb color, QWidget *parent = nullptr);

    PromotionGrid *grid() const { return m_grid; }
    void setTitle(const QString &title);
    void setCount(int count);
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_expanded; }

Q_SIGNALS:
    void toggled();

private:
    QToolButton *m_header;
    QLabel *m_title;
    QLabel *m_count;
    QLabel *m_arrow;
    PromotionGrid *m_grid;
    QColor m_color;
    bool m_expanded = true;
};
