#include "platform/cloud/embedded/document_store.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/index_key.h"
#include "platform/cloud/embedded/query_matcher.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/embedded/value_codec.h"
#include "platform/cloud/path.h"

#include <QSet>

namespace embedded {

namespace {

constexpr qint64 SchemaVersion = 1;

cloud::DocumentData readDocument(SqliteDatabase::Statement &row, int first)
{
    cloud::DocumentData document;
    document.path = row.text(first + 1);
    try {
        document.fields = ValueCodec::decodeFields(row.blob(first + 2));
    } catch (const cloud::CloudError &error) {
        throw cloud::CloudError(error.code(), QStringLiteral("%1: %2").arg(document.path, error.message()));
    }
    document.createTime = cloud::Timestamp::fromMicros(row.int64(first + 3));
    document.updateTime = cloud::Timestamp::fromMicros(row.int64(first + 4));
    return document;
}

QString fieldKey(const QString &collection, const QString &field, IndexPlan::Entry entry)
{
    return collection + QChar(0x1e) + field + QChar(0x1e) + QChar(u'0' + int(entry));
}

// Above this many entries a filter is not worth reading in full when another is narrower.
constexpr qint64 CountCaps[] = {64, 512, 4096, 32768, -1};
constexpr int kMaxProbes = 3;

} // namespace

DocumentStore::DocumentStore(std::shared_ptr<SqliteDatabase> database) : m_database(std::move(database))
{
    createSchema();
}

std::optional<qint64> DocumentStore::storedSchemaVersion()
{
    auto table = m_database->prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'document_meta'");
    if (!table.step())
        return std::nullopt;
    auto version = m_database->prepare("SELECT value FROM document_meta WHERE key = 'schema_version'");
    return version.step() ? std::optional<qint64>(version.int64(0)) : std::nullopt;
}

void DocumentStore::createSchema()
{
    // The index is several times the documents' size; with SQLite's 2 MB default, large
    // commits spill pages to the log and read them back.
    m_database->exec("PRAGMA cache_size = -65536");
    // A store that has its schema is only read, so that it opens while another program writes.
    std::optional<qint64> version = storedSchemaVersion();
    if (!version) {
        version = m_database->transaction([&] {
            m_database->exec(
                "CREATE TABLE IF NOT EXISTS document_meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                "CREATE TABLE IF NOT EXISTS documents ("
                " id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE, collection TEXT NOT NULL,"
                " data BLOB NOT NULL, create_time INTEGER NOT NULL, update_time INTEGER NOT NULL);"
                "CREATE INDEX IF NOT EXISTS documents_by_collection ON documents(collection, path);"
                "CREATE TABLE IF NOT EXISTS document_fields ("
                " id INTEGER PRIMARY KEY, collection TEXT NOT NULL, field TEXT NOT NULL, entry INTEGER NOT NULL,"
                " UNIQUE (collection, field, entry));"
                "CREATE TABLE IF NOT EXISTS document_index ("
                " field_id INTEGER NOT NULL, key BLOB NOT NULL, doc INTEGER NOT NULL,"
                " PRIMARY KEY (field_id, key, doc)) WITHOUT ROWID;"
                "CREATE INDEX IF NOT EXISTS document_index_by_doc ON document_index(doc, field_id, key);");
            // Another program may have created the schema between the check and the lock.
            if (const std::optional<qint64> stored = storedSchemaVersion())
                return *stored;
            m_database->prepare("INSERT INTO document_meta (key, value) VALUES ('schema_version', ?1)")
                .bind(1, SchemaVersion)
                .run();
            return SchemaVersion;
        });
    }
    if (*version != SchemaVersion)
        throw cloud::CloudError(
            cloud::ErrorCode::FailedPrecondition,
            QStringLiteral("The local database has document schema version %1; this program reads version %2")
                .arg(*version)
                .arg(SchemaVersion));
}

void DocumentStore::runTransaction(const std::function<void()> &f)
{
    try {
        m_database->transaction(f);
    } catch (...) {
        // Field ids created by the rolled-back transaction no longer exist.
        m_fieldIds.clear();
        throw;
    }
}

std::optional<cloud::DocumentData> DocumentStore::get(const QString &path)
{
    auto row = m_database->prepare(
        "SELECT d.id, d.path, d.data, d.create_time, d.update_time FROM documents d WHERE d.path = ?1");
    row.bind(1, path);
    if (!row.step())
        return std::nullopt;
    return readDocument(row, 0);
}

qint64 DocumentStore::lastCommitMicros()
{
    auto row = m_database->prepare("SELECT value FROM document_meta WHERE key = 'last_commit'");
    return row.step() ? row.int64(0) : 0;
}

void DocumentStore::setLastCommitMicros(qint64 micros)
{
    m_database
        ->prepare("INSERT INTO document_meta (key, value) VALUES ('last_commit', ?1)"
                  " ON CONFLICT (key) DO UPDATE SET value = excluded.value")
        .bind(1, micros)
        .run();
}

std::optional<qint64> DocumentStore::fieldId(const QString &collection, const IndexPlan::Condition &condition)
{
    const QString key = fieldKey(collection, condition.field, condition.entry);
    if (const auto found = m_fieldIds.constFind(key); found != m_fieldIds.constEnd())
        return *found;
    auto row =
        m_database->prepare("SELECT id FROM document_fields WHERE collection = ?1 AND field = ?2 AND entry = ?3");
    row.bind(1, collection).bind(2, condition.field).bind(3, int(condition.entry));
    if (!row.step())
        return std::nullopt;
    m_fieldIds.insert(key, row.int64(0));
    return row.int64(0);
}

qint64 DocumentStore::ensureFieldId(const QString &collection, const QString &field, IndexPlan::Entry entry)
{
    const IndexPlan::Condition condition{field, entry, {}};
    if (const std::optional<qint64> id = fieldId(collection, condition))
        return *id;
    auto insert =
        m_database->prepare("INSERT INTO document_fields (collection, field, entry) VALUES (?1, ?2, ?3) RETURNING id");
    insert.bind(1, collection).bind(2, field).bind(3, int(entry));
    if (!insert.step())
        m_database->fail("insert index field");
    const qint64 id = insert.int64(0);
    m_fieldIds.insert(fieldKey(collection, field, entry), id);
    return id;
}

void DocumentStore::insertEntries(qint64 document, const QString &collection, const cloud::ValueMap &fields,
                                  const QStringList &prefix)
{
    for (const auto &[key, value] : fields) {
        QStringList path = prefix;
        path.append(key);
        if (value.type() == cloud::Value::Type::Map) {
            insertEntries(document, collection, value.toMap(), path);
            continue;
        }
        const QString field = indexFieldName(path);
        const auto add = [&](IndexPlan::Entry entry, const cloud::Value &indexed) {
            m_database->prepare("INSERT OR IGNORE INTO document_index (field_id, key, doc) VALUES (?1, ?2, ?3)")
                .bind(1, ensureFieldId(collection, field, entry))
                .bind(2, IndexKey::encode(indexed))
                .bind(3, document)
                .run();
        };
        if (value.type() == cloud::Value::Type::Array) {
            for (const cloud::Value &element : value.toList()) {
                if (IndexKey::isIndexable(element))
                    add(IndexPlan::Entry::ArrayElement, element);
            }
        } else if (IndexKey::isIndexable(value)) {
            add(IndexPlan::Entry::Value, value);
        }
    }
}

void DocumentStore::put(const cloud::DocumentData &document)
{
    const QString collection = cloud::parentPath(document.path);
    const QByteArray data = ValueCodec::encodeFields(document.fields);
    qint64 id = -1;
    {
        auto existing = m_database->prepare("SELECT id FROM documents WHERE path = ?1");
        existing.bind(1, document.path);
        if (existing.step())
            id = existing.int64(0);
    }
    if (id >= 0) {
        m_database->prepare("UPDATE documents SET data = ?2, create_time = ?3, update_time = ?4 WHERE id = ?1")
            .bind(1, id)
            .bind(2, data)
            .bind(3, document.createTime.toMicros())
            .bind(4, document.updateTime.toMicros())
            .run();
        m_database->prepare("DELETE FROM document_index WHERE doc = ?1").bind(1, id).run();
    } else {
        auto insert = m_database->prepare("INSERT INTO documents (path, collection, data, create_time, update_time)"
                                          " VALUES (?1, ?2, ?3, ?4, ?5) RETURNING id");
        insert.bind(1, document.path)
            .bind(2, collection)
            .bind(3, data)
            .bind(4, document.createTime.toMicros())
            .bind(5, document.updateTime.toMicros());
        if (!insert.step())
            m_database->fail("insert document");
        id = insert.int64(0);
    }
    insertEntries(id, collection, document.fields, {});
}

void DocumentStore::remove(const QString &path)
{
    auto existing = m_database->prepare("SELECT id FROM documents WHERE path = ?1");
    existing.bind(1, path);
    if (!existing.step())
        return;
    const qint64 id = existing.int64(0);
    m_database->prepare("DELETE FROM document_index WHERE doc = ?1").bind(1, id).run();
    m_database->prepare("DELETE FROM documents WHERE id = ?1").bind(1, id).run();
}

QList<cloud::DocumentData> DocumentStore::scan(const cloud::QuerySpec &query, const QueryMatcher &matcher)
{
    QList<cloud::DocumentData> documents;
    auto row = m_database->prepare(
        "SELECT d.id, d.path, d.data, d.create_time, d.update_time FROM documents d WHERE d.collection = ?1");
    row.bind(1, query.collection);
    while (row.step()) {
        cloud::DocumentData document = readDocument(row, 0);
        if (matcher.matches(document.fields))
            documents.append(std::move(document));
    }
    matcher.orderAndLimit(documents);
    return documents;
}

QList<cloud::DocumentData> DocumentStore::query(const cloud::QuerySpec &query, const QueryMatcher &matcher)
{
    const IndexPlan plan = IndexPlan::build(query);
    if (plan.matchesNothing)
        return {};
    if (plan.conditions.isEmpty())
        return scan(query, matcher);
    QList<cloud::DocumentData> documents = candidates(query, plan);
    documents.removeIf([&](const cloud::DocumentData &document) { return !matcher.matches(document.fields); });
    matcher.orderAndLimit(documents);
    return documents;
}

QList<cloud::DocumentData> DocumentStore::candidates(const cloud::QuerySpec &query, const IndexPlan &plan)
{
    struct Resolved
    {
        qint64 fieldId;
        const IndexPlan::Condition *condition;
    };
    QList<Resolved> conditions;
    for (const IndexPlan::Condition &condition : plan.conditions) {
        const std::optional<qint64> id = fieldId(query.collection, condition);
        if (!id)
            return {}; // no document ever had an entry there
        conditions.append({*id, &condition});
    }

    // The narrowest filter drives; counting stops early so that wide filters cost little.
    qsizetype driver = 0;
    if (conditions.size() > 1) {
        for (const qint64 cap : CountCaps) {
            qint64 best = -1;
            for (qsizetype i = 0; i < conditions.size(); ++i) {
                qint64 total = 0;
                for (const IndexPlan::Range &range : conditions[i].condition->ranges) {
                    auto count = m_database->prepare("SELECT count(*) FROM (SELECT 1 FROM document_index"
                                                     " WHERE field_id = ?1 AND key >= ?2 AND key <= ?3 LIMIT ?4)");
                    count.bind(1, conditions[i].fieldId)
                        .bind(2, range.low)
                        .bind(3, range.high)
                        .bind(4, cap < 0 ? qint64(-1) : cap + 1);
                    total += count.step() ? count.int64(0) : 0;
                }
                if ((cap < 0 || total <= cap) && (best < 0 || total < best)) {
                    best = total;
                    driver = i;
                }
            }
            if (best >= 0)
                break;
        }
    }

    // The other single-range filters are checked in the index per candidate; the matcher does the rest.
    QList<Resolved> probes;
    for (qsizetype i = 0; i < conditions.size() && probes.size() < kMaxProbes; ++i) {
        if (i != driver && conditions[i].condition->ranges.size() == 1)
            probes.append(conditions[i]);
    }
    QByteArray sql = "SELECT d.id, d.path, d.data, d.create_time, d.update_time"
                     " FROM document_index i CROSS JOIN documents d ON d.id = i.doc"
                     " WHERE i.field_id = ?1 AND i.key >= ?2 AND i.key <= ?3";
    for (qsizetype p = 0; p < probes.size(); ++p) {
        const int base = int(4 + 3 * p);
        sql +=
            QStringLiteral(" AND EXISTS (SELECT 1 FROM document_index j%1 WHERE j%1.doc = i.doc AND j%1.field_id = ?%2"
                           " AND j%1.key >= ?%3 AND j%1.key <= ?%4)")
                .arg(p)
                .arg(base)
                .arg(base + 1)
                .arg(base + 2)
                .toLatin1();
    }

    QList<cloud::DocumentData> documents;
    QSet<qint64> seen;
    const Resolved &lead = conditions[driver];
    // One document can have entries in several of the driver's ranges (array elements, in-lists).
    const bool mayRepeat = lead.condition->ranges.size() > 1 || lead.condition->entry == IndexPlan::Entry::ArrayElement;
    for (const IndexPlan::Range &range : lead.condition->ranges) {
        auto row = m_database->prepare(sql.constData());
        row.bind(1, lead.fieldId).bind(2, range.low).bind(3, range.high);
        for (qsizetype p = 0; p < probes.size(); ++p) {
            const IndexPlan::Range &probe = probes[p].condition->ranges.first();
            row.bind(int(4 + 3 * p), probes[p].fieldId)
                .bind(int(5 + 3 * p), probe.low)
                .bind(int(6 + 3 * p), probe.high);
        }
        while (row.step()) {
            if (mayRepeat) {
                if (seen.contains(row.int64(0)))
                    continue;
                seen.insert(row.int64(0));
            }
            documents.append(readDocument(row, 0));
        }
    }
    return documents;
}

} // namespace embedded
