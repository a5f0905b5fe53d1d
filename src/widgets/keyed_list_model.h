#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

// A list model of records that each have a key, unique within the list. A new list is applied
// in place: rows that left are removed, new ones inserted, kept ones moved where they now stand
// and reported changed, so that a view keeps its scroll position and its selection. The data of
// a row is the subclass's to give.
template<typename T>
class KeyedListModel : public QAbstractListModel
{
public:
    using KeyOf = std::function<QString(const T &)>;

    explicit KeyedListModel(KeyOf keyOf, QObject *parent = nullptr)
        : QAbstractListModel(parent), m_keyOf(std::move(keyOf))
    {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }

    const QList<T> &rows() const { return m_rows; }
    const T &at(int row) const { return m_rows.at(row); }
    // -1 when no row has that key.
    int rowOf(const QString &key) const
    {
        for (int row = 0; row < m_rows.size(); ++row) {
            if (m_keyOf(m_rows.at(row)) == key)
                return row;
        }
        return -1;
    }

    // Starts again from `rows`: the view goes back to its top and drops its selection.
    void reset(QList<T> rows)
    {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }

    // Changes the rows in place into `rows`.
    void update(QList<T> rows)
    {
        QHash<QString, int> wanted;
        wanted.reserve(rows.size());
        for (int i = 0; i < rows.size(); ++i)
            wanted.insert(m_keyOf(rows.at(i)), i);
        removeRowsNotIn(wanted);
        insertNewRows(rows);
        if (!sameOrder(rows))
            reorder(rows);
        else
            m_rows = std::move(rows);
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
    }

private:
    void removeRowsNotIn(const QHash<QString, int> &wanted)
    {
        int row = int(m_rows.size()) - 1;
        while (row >= 0) {
            if (wanted.contains(m_keyOf(m_rows.at(row)))) {
                --row;
                continue;
            }
            const int last = row;
            while (row > 0 && !wanted.contains(m_keyOf(m_rows.at(row - 1))))
                --row;
            beginRemoveRows(QModelIndex(), row, last);
            m_rows.remove(row, last - row + 1);
            endRemoveRows();
            --row;
        }
    }

    // New rows go where they belong when the kept ones are already in order, else at the end
    // (the reordering then moves them).
    void insertNewRows(const QList<T> &rows)
    {
        QHash<QString, int> kept;
        kept.reserve(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            kept.insert(m_keyOf(m_rows.at(i)), i);
        if (kept.size() == rows.size())
            return;
        bool keptInOrder = true;
        int next = 0;
        for (const T &row : rows) {
            const auto found = kept.constFind(m_keyOf(row));
            if (found == kept.constEnd())
                continue;
            if (*found != next) {
                keptInOrder = false;
                break;
            }
            ++next;
        }
        int position = 0;
        int i = 0;
        while (i < rows.size()) {
            if (kept.contains(m_keyOf(rows.at(i)))) {
                ++i;
                ++position;
                continue;
            }
            int last = i;
            while (last + 1 < rows.size() && !kept.contains(m_keyOf(rows.at(last + 1))))
                ++last;
            const int count = last - i + 1;
            const int at = keptInOrder ? position : int(m_rows.size());
            beginInsertRows(QModelIndex(), at, at + count - 1);
            for (int k = 0; k < count; ++k)
                m_rows.insert(at + k, rows.at(i + k));
            endInsertRows();
            if (keptInOrder)
                position += count;
            i = last + 1;
        }
    }

    bool sameOrder(const QList<T> &rows) const
    {
        if (rows.size() != m_rows.size())
            return false;
        for (int i = 0; i < rows.size(); ++i) {
            if (m_keyOf(rows.at(i)) != m_keyOf(m_rows.at(i)))
                return false;
        }
        return true;
    }

    void reorder(QList<T> rows)
    {
        Q_EMIT layoutAboutToBeChanged();
        QHash<QString, int> target;
        target.reserve(rows.size());
        for (int i = 0; i < rows.size(); ++i)
            target.insert(m_keyOf(rows.at(i)), i);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &old : before)
            after.append(index(target.value(m_keyOf(m_rows.at(old.row())))));
        m_rows = std::move(rows);
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged();
    }

    KeyOf m_keyOf;
    QList<T> m_rows;
};
