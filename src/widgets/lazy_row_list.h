#pragma once

#include <QHash>
#include <QScrollArea>

#include <functional>

// A scrolling list of rows of one height, each built from its index when it first comes into
// view and kept afterwards: a long list costs only the rows the owner scrolls to.
class LazyRowList : public QScrollArea
{
    Q_OBJECT
public:
    using RowBuilder = std::function<QWidget *(int index)>;

    LazyRowList(RowBuilder builder, int rowCount, int rowHeight, QWidget *parent = nullptr);

    int rowCount() const { return m_rowCount; }
    // The row of that index, or null while it has not been built.
    QWidget *builtRow(int index) const { return m_rows.value(index); }

    // The height asked for; the list may get less and scroll.
    void setPreferredHeight(int height);
    QSize sizeHint() const override;

protected:
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void buildVisibleRows();
    void placeRows();

    RowBuilder m_builder;
    int m_rowCount;
    int m_rowHeight;
    int m_preferredHeight;
    QWidget *m_canvas;
    QHash<int, QWidget *> m_rows;
};
