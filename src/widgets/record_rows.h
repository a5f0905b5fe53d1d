/*
 * Turns one list of keyed records into another through the model's remove, move and insert
 * signals. replaceRecords() first drops the vanished rows, then walks the new list from the top,
 * so that the rows above the current one are already final. Keys must be unique within a list and
 * the key function must not be empty.
 */
#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>

// The rows of a list or table model kept as records with a text key. replaceRecords brings
// the rows to a new list in place: rows that went away are removed, new ones inserted, moved
// ones moved and the others changed, so that views keep their scroll position and selection.
template<typename Record, typename Base>
class RecordRows : public Base
{
public:
    using KeyOf = std::function<QString(const Record &)>;

    explicit RecordRows(KeyOf keyOf, QObject *parent = nullptr) : Base(parent), m_keyOf(std::move(keyOf)) {}

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // The model is flat: a valid parent is a row, and rows have no children.
        return parent.isValid() ? 0 : int(m_records.size());
    }

    const QList<Record> &records() const { return m_records; }
    const Record &recordAt(int row) const { return m_records.at(row); }
    // Searches from the top and returns -1 for an unknown key.
    int rowOf(const QString &key) const
    {
        for (int row = 0; row < m_records.size(); ++row) {
            if (m_keyOf(m_records[row]) == key)
                return row;
        }
        return -1;
    }

    void replaceRecords(const QList<Record> &next)
    {
        QSet<QString> nextKeys;
        nextKeys.reserve(next.size());
        for (const Record &record : next)
            nextKeys.insert(m_keyOf(record));

        // Rows that went away, one run of neighbours at a time.
        for (int end = int(m_records.size()) - 1; end >= 0;) {
            if (nextKeys.contains(m_keyOf(m_records[end]))) {
                --end;
                continue;
            }
            int start = end;
            while (start > 0 && !nextKeys.contains(m_keyOf(m_records[start - 1])))
                --start;
            // The base is a template parameter, so its members are found only through `this->`.
            this->beginRemoveRows(QModelIndex(), start, end);
            m_records.remove(start, end - start + 1);
            this->endRemoveRows();
            end = start - 1;
        }

        // The keys that survived the removal; each of them also occurs in `next`.
        QSet<QString> present;
        present.reserve(m_records.size());
        for (const Record &record : std::as_const(m_records))
            present.insert(m_keyOf(record));

        // Example: from A B C D to C A E, B and D are already gone, leaving A C. Row 0 wants C,
        // found at 1 and moved up; A then matches at row 1, and E is inserted at row 2.
        for (int row = 0; row < next.size();) {
            const QString key = m_keyOf(next[row]);
            if (row < m_records.size() && m_keyOf(m_records[row]) == key) {
                m_records[row] = next[row];
                ++row;
                continue;
            }
            if (present.contains(key)) {
                // The rows above are settled and this one differs, so the wanted key lies further
                // down; the search relies on that and has no end check.
                int from = row + 1;
                while (m_keyOf(m_records[from]) != key)
                    ++from;
                this->beginMoveRows(QModelIndex(), from, from, QModelIndex(), row);
                m_records.move(from, row);
                this->endMoveRows();
                m_records[row] = next[row];
                ++row;
                continue;
            }
            // Gathers neighbouring new records into one insertion, stopping before a key that
            // already has a row.
            int end = row;
            while (end + 1 < next.size() && !present.contains(m_keyOf(next[end + 1])))
                ++end;
            this->beginInsertRows(QModelIndex(), row, end);
            for (int i = row; i <= end; ++i)
                m_records.insert(i, next[i]);
            this->endInsertRows();
            row = end + 1;
        }

        if (!m_records.isEmpty()) {
            // Called through the base interface because QAbstractListModel makes columnCount()
            // private.
            const QAbstractItemModel &model = *this;
            const int lastColumn = model.columnCount(QModelIndex()) - 1;
            // Records are not compared, so every row is reported as changed; an empty model has no
            // valid range to report.
            Q_EMIT this->dataChanged(this->index(0, 0), this->index(int(m_records.size()) - 1, lastColumn));
        }
    }

private:
    KeyOf m_keyOf;
    QList<Record> m_records;
};
