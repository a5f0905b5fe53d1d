#pragma once

#include "platform/cloud/document_data.h"
#include "platform/cloud/embedded/index_plan.h"
#include "platform/cloud/query_spec.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>

namespace embedded {

class QueryMatcher;
class SqliteDatabase;

// The documents and their field index in the SQLite file. Every indexed field value of a
// document has an entry (array elements each their own), so that queries read the entries
// of their filters instead of the whole collection.
class DocumentStore
{
public:
    // Creates or checks the schema; throws CloudError when the file is not usable.
    explicit DocumentStore(std::shared_ptr<SqliteDatabase> database);

    std::optional<cloud::DocumentData> get(const QString &path);
    // Matching documents in query order, narrowed through the index where the filters allow.
    QList<cloud::DocumentData> query(const cloud::QuerySpec &query, const QueryMatcher &matcher);
    // The same, reading the whole collection.
    QList<cloud::DocumentData> scan(const cloud::QuerySpec &query, const QueryMatcher &matcher);
    // How many documents query() returns; counted in the index alone where it decides the filters.
    qint64 count(const cloud::QuerySpec &query, const QueryMatcher &matcher);

    // Writes happen inside transaction().
    void put(const cloud::DocumentData &document);
    void remove(const QString &path);
    qint64 lastCommitMicros();
    void setLastCommitMicros(qint64 micros);

    // Runs f in one SQLite transaction; on failure nothing of it stays, in the file or here.
    template<typename F>
    void transaction(F &&f);

private:
    // Entries over several fields at once, made for the queries that compare fields by
    // equality (and one more by range): their key is the points' keys, each escaped and
    // terminated, then the range field's key. A document has one when it has all the fields.
    struct Composite
    {
        qint64 fieldId;
        QString name;
        QList<QStringList> points; // field paths
        QStringList range; // empty: none
    };
    // One range read from the index: a field's entries or a composite's.
    struct Lookup
    {
        qint64 fieldId;
        QList<IndexPlan::Range> ranges;
        bool mayRepeat; // a document can have entries in several of the ranges
        bool point; // one key
    };

    void createSchema();
    // Brings a file of an older schema version to this one, inside createSchema's transaction.
    void migrate(qint64 from);
    void loadComposites();
    std::optional<qint64> storedSchemaVersion();
    std::optional<qint64> fieldId(const QString &collection, const IndexPlan::Condition &condition);
    qint64 ensureFieldId(const QString &collection, const QString &field, IndexPlan::Entry entry);
    // Every field value that has an entry (array elements each their own), by indexed field name.
    static void forEachEntry(const cloud::ValueMap &fields, const QStringList &prefix,
                             const std::function<void(const QString &, IndexPlan::Entry, const cloud::Value &)> &f);
    void insertEntries(qint64 document, const QString &collection, const cloud::ValueMap &fields);
    void removeEntries(qint64 document, const QString &collection, const cloud::ValueMap &fields);
    // Counts change once per transaction, at its end (and before a count read inside it).
    void changeCount(const QString &collection, qint64 change);
    void flushCountChanges();
    const Composite *ensureComposite(const QString &collection, const QList<QStringList> &points,
                                     const QStringList &range);
    std::optional<Lookup> compositeLookup(const QString &collection, const IndexPlan &plan,
                                          QList<const IndexPlan::Condition *> &rest);
    // The index reads of a plan, the narrowest first; nullopt when no document can match.
    std::optional<QList<Lookup>> lookups(const QString &collection, const IndexPlan &plan);
    QList<cloud::DocumentData> candidates(const QList<Lookup> &lookups);
    // -1 when the index alone cannot count them.
    qint64 indexCount(const cloud::QuerySpec &query, const IndexPlan &plan, const QueryMatcher &matcher);
    void runTransaction(const std::function<void()> &f);

    struct FieldKey
    {
        QString collection;
        QString field;
        IndexPlan::Entry entry;
        bool operator==(const FieldKey &) const = default;
        friend size_t qHash(const FieldKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.collection, key.field, int(key.entry));
        }
    };

    std::shared_ptr<SqliteDatabase> m_database;
    QHash<FieldKey, qint64> m_fieldIds;
    QHash<QString, qint64> m_countChanges; // by collection, in the open transaction
    QHash<QString, QList<Composite>> m_composites; // by collection
};

template<typename F>
void DocumentStore::transaction(F &&f)
{
    runTransaction(std::function<void()>(std::forward<F>(f)));
}

} // namespace embedded
