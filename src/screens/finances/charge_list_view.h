#pragma once

#include <QListView>

// The charges list: as tall as its rows when the page has room, scrolling inside its box when not.
class ChargeListView : public QListView
{
    Q_OBJECT
public:
    static constexpr int kMinimumRows = 3;

    explicit ChargeListView(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int rowsHeight(int rows) const;
};
