/*
 * Lays out cards in two columns and fixes the widget's height to the rows it holds, so the
 * surrounding page does the scrolling. A change of width or of the model's rows leads to
 * updateGrid, which derives the cell size and then the height from the viewport's width.
 */
#include "screens/promotions/promotion_grid.h"

#include <QResizeEvent>

#include <cmath>

namespace {

constexpr int kColumns = 2;

} // namespace

PromotionGrid::PromotionGrid(QWidget *parent) : QListView(parent)
{
    setObjectName(QStringLiteral("promotionGrid"));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
}

void PromotionGrid::setModel(QAbstractItemModel *model)
{
    QListView::setModel(model);
    // The two signals share one signature, which lets them sit in one list; the two below have
    // others and are connected apart.
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, [this] { updateGrid(); });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { updateGrid(); });
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { updateGrid(); });
    updateGrid();
}

int PromotionGrid::cellWidth() const
{
    // One pixel short of half, so two cells always fit side by side.
    return std::max(1, (viewport()->width() - 1) / kColumns);
}

int PromotionGrid::rowHeight() const
{
    const int cell = cellWidth();
    // The 16 pixels between cards are part of the cell, so they are taken off before the ratio is
    // applied and added back after. A cell 276 wide holds a card of 260 by 100 and is 116 high.
    return int(std::lround((cell - 16) / kAspectRatio)) + 16;
}

QSize PromotionGrid::sizeHint() const
{
    const int count = model() ? model()->rowCount() : 0;
    // Rounds up, so 3 cards take (3 + 1) / 2 = 2 rows and an empty model takes none.
    const int rows = (count + kColumns - 1) / kColumns;
    return {width(), rows * rowHeight()};
}

QSize PromotionGrid::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void PromotionGrid::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    // updateGrid sets the height, which brings a resize event of its own. Reacting to the width
    // alone keeps that from starting the layout over again.
    if (event->oldSize().width() != event->size().width())
        updateGrid();
}

void PromotionGrid::updateGrid()
{
    setGridSize(QSize(cellWidth(), rowHeight()));
    setFixedHeight(sizeHint().height());
    doItemsLayout();
}
