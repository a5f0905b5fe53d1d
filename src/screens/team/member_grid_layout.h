#pragma once

#include <QLayout>
#include <QList>

// A fixed number of equal columns; each item is as high as its heightForWidth() for the
// column's width, and a row as high as its highest item.
class MemberGridLayout : public QLayout
{
    Q_OBJECT
public:
    MemberGridLayout(int columns, int spacing, QWidget *parent = nullptr);
    ~MemberGridLayout() override;

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool apply) const;

    QList<QLayoutItem *> m_items;
    int m_columns;
    int m_gap;
};
