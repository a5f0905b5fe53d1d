#pragma once

#include <QAbstractButton>

// A pill that takes an equal share of its row: dark green with white text when selected, pale
// with a grey border and grey text otherwise.
class TypeChip : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TypeChip(const QString &objectName, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
