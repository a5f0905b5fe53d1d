#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QSet>

class QAbstractItemView;

// Keeps a persistent editor open on one column of the rows in view, and on no other row, so
// that a long list builds widgets only for what can be seen. The view's delegate creates the
// editors and fills them from the model.
class VisibleRowEditors : public QObject
{
    Q_OBJECT
public:
    VisibleRowEditors(QAbstractItemView *view, int column);

    // Opens and closes editors for the rows now in view; runs by itself on scrolls, resizes
    // and changes of the rows.
    void sync();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void scheduleSync();

    QPointer<QAbstractItemView> m_view;
    int m_column;
    QSet<QPersistentModelIndex> m_open;
    bool m_scheduled = false;
};
