/*
 * Works out which rows lie in the viewport and matches the view's open editors to them. Scrolling
 * runs this at once, while changes of rows, scroll range or viewport size only schedule it for the
 * next pass of the event loop. The set of indexes opened last time is kept so that the next run
 * can close those that have left.
 */
#include "widgets/visible_row_editors.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>

VisibleRowEditors::VisibleRowEditors(QAbstractItemView *view, int column)
    : QObject(view), m_view(view), m_column(column)
{
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &VisibleRowEditors::sync);
    connect(view->verticalScrollBar(), &QScrollBar::rangeChanged, this, &VisibleRowEditors::scheduleSync);
    // The model is read once, so the view must already have it when this object is made.
    QAbstractItemModel *model = view->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &VisibleRowEditors::scheduleSync);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &VisibleRowEditors::scheduleSync);
    connect(model, &QAbstractItemModel::rowsMoved, this, &VisibleRowEditors::scheduleSync);
    connect(model, &QAbstractItemModel::modelReset, this, &VisibleRowEditors::scheduleSync);
    connect(model, &QAbstractItemModel::layoutChanged, this, &VisibleRowEditors::scheduleSync);
    view->viewport()->installEventFilter(this);
}

bool VisibleRowEditors::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
        scheduleSync();
    return QObject::eventFilter(watched, event);
}

void VisibleRowEditors::scheduleSync()
{
    // A burst of signals, say fifty inserted rows, ends in a single sync.
    if (m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, [this] {
        m_scheduled = false;
        sync();
    });
}

void VisibleRowEditors::sync()
{
    if (!m_view || !m_view->model())
        return;
    QAbstractItemModel *model = m_view->model();
    QSet<QPersistentModelIndex> wanted;
    const QRect area = m_view->viewport()->rect();
    // With a hidden view or no rows the wanted set stays empty, so the loop below closes what was
    // open.
    if (m_view->isVisible() && model->rowCount() > 0) {
        QModelIndex first = m_view->indexAt(QPoint(area.center().x(), area.top()));
        // A point that hits no item gives no starting row, so the walk begins at row 0.
        if (!first.isValid())
            first = model->index(0, m_column);
        // With a 400 pixel viewport and 50 pixel rows scrolled by 120, the walk starts at row 2
        // (top -20), takes row 10 (top 380) and stops at row 11 (top 430).
        for (int row = first.row(); row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, m_column);
            const QRect rect = m_view->visualRect(index);
            if (rect.top() > area.bottom())
                break;
            if (rect.bottom() >= area.top())
                wanted.insert(index);
        }
    }
    for (const QPersistentModelIndex &index : std::as_const(m_open)) {
        // The persistent index of a removed row has become invalid and leaves nothing to close.
        if (!wanted.contains(index) && index.isValid())
            m_view->closePersistentEditor(index);
    }
    for (const QPersistentModelIndex &index : std::as_const(wanted)) {
        // Editors already open are left alone, so one being typed in keeps its state while the
        // list scrolls.
        if (!m_view->isPersistentEditorOpen(index))
            m_view->openPersistentEditor(index);
    }
    m_open = wanted;
}
