#pragma once

#include <QColor>
#include <QFrame>

#include <optional>

namespace ui {
class ElidedLabel;
}
class QLabel;

// A figure of the shop card: its label over its number, on neutral grey, or tinted with its
// number in the colour when it asks for attention.
class ShopTile : public QFrame
{
    Q_OBJECT
public:
    explicit ShopTile(const QString &objectName, QWidget *parent = nullptr);

    void setFigure(const QString &label, const QString &value, const std::optional<QColor> &highlight = std::nullopt);

private:
    ui::ElidedLabel *m_label;
    QLabel *m_value;
    std::optional<QColor> m_highlight;
};
