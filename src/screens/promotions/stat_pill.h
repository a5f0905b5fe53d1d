#pragma once

#include <QColor>
#include <QFrame>

class QLabel;

// A white rounded box with a large value in its colour followed by a grey label.
class StatPill : public QFrame
{
    Q_OBJECT
public:
    StatPill(const QString &objectName, QRgb valueColor, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setValue(const QString &value);

private:
    QLabel *m_value;
    QLabel *m_label;
};
