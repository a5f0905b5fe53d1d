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

    // Writes happen inside transaction().
    void put(const cloud::DocumentData &document);
    void remove(const QString &path);
    qint64 lastCommitMicros();
    void setLastCommitMicros(qint64 micros);

    // Runs f in one SQLite transaction; on failure nothing of it stays, in the file or here.
    template<typename F>
    void transaction(F &&f);

private:
    void createSchema();
    std::optional<qint64> storedSchemaVersion();
    std::optional<qint64> fieldId(const QString &collection, const IndexPlan::Condition &condition);
    qint64 ensureFieldId(const QString &collection, const QString &field, IndexPlan::Entry entry);
    void insertEntries(qint64 document, const QString &collection, const cloud::ValueMap &fields,
                       const QStringList &prefix);
    QList<cloud::DocumentData> candidates(const cloud::QuerySpec &query, const IndexPlan &plan);
    void runTransaction(const std::function<void()> &f);

    std::shared_ptr<SqliteDatabase> m_database;
    QHash<QString, qint64> m_fieldIds;
};

template<typename F>
void DocumentStore::transaction(F &&f)
{
    runTransaction(std::function<void()>(std::forward<F>(f)));
}

} // namespace embedded
