#pragma once

#include <QFrame>

namespace ui {
class ElidedLabel;
}
class QLabel;

// A pickup or delivery count of the shop card: an icon, the label and the count.
class DeliveryBadge : public QFrame
{
    Q_OBJECT
public:
    DeliveryBadge(const QString &objectName, const QString &icon, QWidget *parent = nullptr);

    void setCount(const QString &label, qint64 count);

private:
    ui::ElidedLabel *m_label;
    QLabel *m_count;
};
