#pragma once

#include <QListView>

// The cards of one group in two columns, each card 2.6 times as wide as high, 16 apart. The
// grid takes the height of its rows and never scrolls by itself.
class PromotionGrid : public QListView
{
    Q_OBJECT
public:
    static constexpr double kAspectRatio = 2.6;

    explicit PromotionGrid(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateGrid();
    int cellWidth() const;
    int rowHeight() const;
};
