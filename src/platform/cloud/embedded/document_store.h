#pragma once

#include "platform/cloud/document_data.h"
#include "platform/cloud/embedded/index_plan.h"
#include "platform/cloud/embedded/prepared_queries.h"
#include "platform/cloud/query_spec.h"

#include <QHash>
#include <functional>
#include <memory>
#include <optional>

namespace embedded {

class QueryMatcher;
class SqliteDatabase;

// The documents and their field index in the SQLite file. A field of a collection is indexed
// from the first query that filters on it on: from then on each of its values in a document
// has an entry (array elements each their own), so that queries read the entries of their
// filters instead of the whole collection, and writes keep entries only for what is queried.
// A commit's entries go to a small tier of recent entries, which a later commit moves into the
// rest of the index in key order, many at once: random keys (a client, a salon's day) then
// dirty a few pages of the small tier instead of hundreds of the large one.
class DocumentStore
{
public:
    // Creates or checks the schema; throws CloudError when the file is not usable.
    explicit DocumentStore(std::shared_ptr<SqliteDatabase> database);
    // The same, with the entries of recent commits moved to the rest of the index once they are
    // more than recentEntriesLimit (tests use a small one).
    DocumentStore(std::shared_ptr<SqliteDatabase> database, qint64 recentEntriesLimit);

    std::optional<cloud::DocumentData> get(const QString &path);
    // Matching documents in query order, narrowed through the index where the filters allow.
    QList<cloud::DocumentData> query(const cloud::QuerySpec &query, const QueryMatcher &matcher);
    // The same with the query checked first (CloudError(invalid-argument) for one the database
    // refuses); a query run again is checked and planned only once.
    QList<cloud::DocumentData> query(const cloud::QuerySpec &query);
    // The same, reading the whole collection.
    QList<cloud::DocumentData> scan(const cloud::QuerySpec &query, const QueryMatcher &matcher);
    // How many documents query() returns; counted in the index alone where it decides the filters.
    qint64 count(const cloud::QuerySpec &query, const QueryMatcher &matcher);
    qint64 count(const cloud::QuerySpec &query);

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
    // A single field's index: its entries are made from the documents already there the first
    // time a query asks for it. nullopt when the file cannot take them now (read-only, busy).
    std::optional<qint64> ensureFieldIndex(const QString &collection, const IndexPlan::Condition &condition);
    // Finds or creates the indexed field of that name and entry kind, in a transaction; a new
    // one gets the entries keysOf gives for each document of the collection.
    qint64 createIndex(const QString &collection, const QString &name, int entry,
                       const std::function<void(const cloud::ValueMap &, QList<QByteArray> &)> &keysOf);
    // Indexed fields and composites change rarely; another program that adds one says so here.
    qint64 storedFieldsVersion();
    void reloadIfFieldsChanged();
    struct IndexedField;
    const QList<IndexedField> &indexedFields(const QString &collection);
    QList<std::pair<qint64, QByteArray>> entriesOf(const QString &collection, const cloud::ValueMap &fields);
    void insertEntries(qint64 document, const QString &collection, const cloud::ValueMap &fields);
    void removeEntries(qint64 document, const QString &collection, const cloud::ValueMap &fields);
    // Counts change once per transaction, at its end (and before a count read inside it).
    void changeCount(const QString &collection, qint64 change);
    void flushCountChanges();
    static Composite compositeNamed(qint64 fieldId, const QString &name);
    // The composite of that name (see compositeNamed()), made when it is missing; nullptr when it cannot be.
    const Composite *ensureComposite(const QString &collection, const QString &name);
    std::optional<Lookup> compositeLookup(const QString &collection, const IndexPlan &plan,
                                          QList<const IndexPlan::Condition *> &rest);
    // The index reads of a plan, the narrowest first; empty when none can be used.
    // covered: false when a condition has no index read (the matcher has to decide it).
    QList<Lookup> lookups(const QString &collection, const IndexPlan &plan, bool &covered);
    QList<cloud::DocumentData> candidates(const QList<Lookup> &lookups);
    // -1 when the index alone cannot count them.
    qint64 indexCount(const cloud::QuerySpec &query, const IndexPlan &plan, const QueryMatcher &matcher);
    void runTransaction(const std::function<void()> &f);
    qint64 storedRecentEntries();
    // Moves the recent tier's entries into the settled one, inside the open transaction.
    void moveRecentEntries();
    QList<cloud::DocumentData> query(const cloud::QuerySpec &query, const IndexPlan &plan, const QueryMatcher &matcher);
    qint64 count(const cloud::QuerySpec &query, const IndexPlan &plan, const QueryMatcher &matcher);

    struct IndexedField
    {
        qint64 id;
        QString name;
        QStringList path;
        IndexPlan::Entry entry;
    };

    std::shared_ptr<SqliteDatabase> m_database;
    QHash<QString, QList<IndexedField>> m_fields; // by collection, read on first use
    qint64 m_fieldsVersion = 0;
    QHash<QString, qint64> m_countChanges; // by collection, in the open transaction
    QHash<QString, QList<Composite>> m_composites; // by collection
    qint64 m_recentEntriesLimit;
    // At least the recent tier's entries (an update's removed ones are still counted); another
    // connection's additions are counted by its own store.
    qint64 m_recentEntries = 0;
    PreparedQueries m_prepared;
};

template<typename F>
void DocumentStore::transaction(F &&f)
{
    runTransaction(std::function<void()>(std::forward<F>(f)));
}

} // namespace embedded
