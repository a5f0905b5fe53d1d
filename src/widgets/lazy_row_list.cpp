/*
 * A scroll area whose canvas has the full height of all rows from the start, so the scroll range
 * is right while rows are still missing. Scrolling and viewport resizes both lead to
 * buildVisibleRows, which builds the rows in view that m_rows lacks; placeRows fits the built ones
 * to a new width.
 */
#include "widgets/lazy_row_list.h"

#include <QEvent>
#include <QScrollBar>

// A negative count becomes 0. m_preferredHeight is computed from m_rowCount, which must stay
// declared before it.
LazyRowList::LazyRowList(RowBuilder builder, int rowCount, int rowHeight, QWidget *parent)
    : QScrollArea(parent), m_builder(std::move(builder)), m_rowCount(qMax(0, rowCount)), m_rowHeight(rowHeight),
      m_preferredHeight(m_rowCount * rowHeight), m_canvas(new QWidget)
{
    setObjectName(QStringLiteral("lazyRowList"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    m_canvas->setObjectName(QStringLiteral("lazyRowCanvas"));
    m_canvas->setFixedHeight(m_rowCount * m_rowHeight);
    setWidget(m_canvas);
    viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the canvas's background fill on.
    m_canvas->setAutoFillBackground(false);
}

void LazyRowList::setPreferredHeight(int height)
{
    m_preferredHeight = height;
    updateGeometry();
}

QSize LazyRowList::sizeHint() const
{
    return {QScrollArea::sizeHint().width(), m_preferredHeight};
}

bool LazyRowList::viewportEvent(QEvent *event)
{
    // The viewport also changes size when a scroll bar comes or goes.
    if (event->type() == QEvent::Resize) {
        m_canvas->setFixedWidth(viewport()->width());
        placeRows();
        buildVisibleRows();
    }
    return QScrollArea::viewportEvent(event);
}

void LazyRowList::scrollContentsBy(int dx, int dy)
{
    QScrollArea::scrollContentsBy(dx, dy);
    buildVisibleRows();
}

void LazyRowList::buildVisibleRows()
{
    if (m_rowCount == 0 || m_rowHeight <= 0 || !m_builder)
        return;
    const int top = verticalScrollBar()->value();
    // With rows of 40, a scroll value of 100 and a viewport of 200, rows 2 to 7 are built.
    const int first = qBound(0, top / m_rowHeight, m_rowCount - 1);
    const int last = qBound(0, (top + viewport()->height()) / m_rowHeight, m_rowCount - 1);
    for (int index = first; index <= last; ++index) {
        if (m_rows.contains(index))
            continue;
        QWidget *row = m_builder(index);
        // A null row is not stored, so the builder is asked again at the next scroll or resize.
        if (!row)
            continue;
        row->setParent(m_canvas);
        row->setGeometry(0, index * m_rowHeight, m_canvas->width(), m_rowHeight);
        row->show();
        m_rows.insert(index, row);
    }
}

void LazyRowList::placeRows()
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        it.value()->setGeometry(0, it.key() * m_rowHeight, m_canvas->width(), m_rowHeight);
}
