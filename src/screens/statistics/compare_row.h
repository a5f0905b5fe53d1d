#pragma once

#include <QColor>
#include <QWidget>

namespace ui {
class ElidedLabel;
}
class QLabel;

// One month of the comparison: a coloured bar, the label, the amount and the count.
class CompareRow : public QWidget
{
    Q_OBJECT
public:
    CompareRow(const QString &objectName, const QColor &barColor, QWidget *parent = nullptr);

    void setMonth(const QString &label, const QString &amount, const QString &count);

private:
    ui::ElidedLabel *m_label;
    ui::ElidedLabel *m_amount;
    QLabel *m_count;
};
