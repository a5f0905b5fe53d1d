#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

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
    int rowOf(const QString &key) const { return int(m_keys.indexOf(key)); }

    // Starts again from `rows`: the view goes back to its top and drops its selection.
    void reset(QList<T> rows)
    {
        beginResetModel();
        m_keys = keysOf(rows);
        m_rows = std::move(rows);
        endResetModel();
    }

    // Changes the rows in place into `rows`.
    void update(QList<T> rows)
    {
        QStringList keys = keysOf(rows);
        QHash<QString, int> wanted;
        wanted.reserve(keys.size());
        for (int i = 0; i < keys.size(); ++i)
            wanted.insert(keys.at(i), i);
        removeRowsNotIn(wanted);
        insertNewRows(rows, keys);
        if (m_keys != keys)
            reorder(std::move(rows), std::move(keys));
        else
            m_rows = std::move(rows);
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
    }

private:
    QStringList keysOf(const QList<T> &rows) const
    {
        QStringList keys;
        keys.reserve(rows.size());
        for (const T &row : rows)
            keys.append(m_keyOf(row));
        return keys;
    }

    void removeRowsNotIn(const QHash<QString, int> &wanted)
    {
        int row = int(m_rows.size()) - 1;
        while (row >= 0) {
            if (wanted.contains(m_keys.at(row))) {
                --row;
                continue;
            }
            const int last = row;
            while (row > 0 && !wanted.contains(m_keys.at(row - 1)))
                --row;
            beginRemoveRows(QModelIndex(), row, last);
            m_rows.remove(row, last - row + 1);
            m_keys.remove(row, last - row + 1);
            endRemoveRows();
            --row;
        }
    }

    // New rows go where they belong when the kept ones are already in order, else at the end
    // (the reordering then moves them).
    void insertNewRows(const QList<T> &rows, const QStringList &keys)
    {
        if (m_keys.size() == keys.size())
            return;
        QHash<QString, int> kept;
        kept.reserve(m_keys.size());
        for (int i = 0; i < m_keys.size(); ++i)
            kept.insert(m_keys.at(i), i);
        bool keptInOrder = true;
        int next = 0;
        for (const QString &key : keys) {
            const auto found = kept.constFind(key);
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
        while (i < keys.size()) {
            if (kept.contains(keys.at(i))) {
                ++i;
                ++position;
                continue;
            }
            int last = i;
            while (last + 1 < keys.size() && !kept.contains(keys.at(last + 1)))
                ++last;
            const int count = last - i + 1;
            const int at = keptInOrder ? position : int(m_rows.size());
            beginInsertRows(QModelIndex(), at, at + count - 1);
            // One insertion of the whole block: the rows after it move once, not once per row.
            m_rows.insert(at, count, T{});
            m_keys.insert(at, count, QString());
            for (int k = 0; k < count; ++k) {
                m_rows[at + k] = rows.at(i + k);
                m_keys[at + k] = keys.at(i + k);
            }
            endInsertRows();
            if (keptInOrder)
                position += count;
            i = last + 1;
        }
    }

    void reorder(QList<T> rows, QStringList keys)
    {
        Q_EMIT layoutAboutToBeChanged();
        QHash<QString, int> target;
        target.reserve(keys.size());
        for (int i = 0; i < keys.size(); ++i)
            target.insert(keys.at(i), i);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &old : before)
            after.append(index(target.value(m_keys.at(old.row()))));
        m_rows = std::move(rows);
        m_keys = std::move(keys);
        changePersistentIndexList(before, after);
        Q_EMIT layoutChanged();
    }

    KeyOf m_keyOf;
    QList<T> m_rows;
    QStringList m_keys; // m_keyOf of each row, in the rows' order
};
