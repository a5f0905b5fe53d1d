#include "platform/cloud/embedded/document_store.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/document_fields.h"
#include "platform/cloud/embedded/index_key.h"
#include "platform/cloud/embedded/query_matcher.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/embedded/value_codec.h"
#include "platform/cloud/path.h"

#include <QSet>
#include <algorithm>

namespace embedded {

namespace {

// 2: composite entries (field entry kind 2), which a program of version 1 would not keep up to date.
// 3: shorter keys (no trailing zero bytes); a document's collection is read from its path.
// 4: a field has entries from the first query on it on, document_fields names the indexed ones:
//    a program of version 3 would take a field without entries for one that no document has.
// 5: new entries go to document_index_recent first, which a program of version 4 would not read.
constexpr qint64 SchemaVersion = 5;
constexpr int kCompositeEntry = 2;
// Each composite costs every write of the collection one more entry.
constexpr int kMaxComposites = 8;

cloud::DocumentData readDocument(SqliteDatabase::Statement &row, int first)
{
    cloud::DocumentData document;
    document.path = row.text(first + 1);
    try {
        // Decoded where SQLite holds it: every value decoded is a copy of its own.
        const QByteArrayView data = row.blobView(first + 2);
        document.fields = ValueCodec::decodeFields(QByteArray::fromRawData(data.data(), data.size()));
    } catch (const cloud::CloudError &error) {
        throw cloud::CloudError(error.code(), QStringLiteral("%1: %2").arg(document.path, error.message()));
    }
    document.createTime = cloud::Timestamp::fromMicros(row.int64(first + 3));
    document.updateTime = cloud::Timestamp::fromMicros(row.int64(first + 4));
    return document;
}

// A collection's documents lie between these paths, those of its subcollections among them.
constexpr const char *kCollectionRowsSql =
    "SELECT d.id, d.path, d.data, d.create_time, d.update_time FROM documents d WHERE d.path > ?1 AND d.path < ?2";

void bindCollection(SqliteDatabase::Statement &statement, const QString &collection)
{
    statement.bind(1, collection + u'/').bind(2, collection + u'0'); // '0' follows '/'
}

bool isInCollection(const QString &path, const QString &collection)
{
    return path.indexOf(u'/', collection.size() + 1) < 0;
}

// Above this many entries a filter is not worth reading in full when another is narrower.
constexpr qint64 CountCaps[] = {64, 512, 4096, 32768, -1};
constexpr int kMaxProbes = 3;

const QChar kPointSeparator(0x1d);
const QChar kRangeSeparator(0x1c);

// A point's key inside a composite key: no encoding is the start of another.
void appendTerminated(QByteArray &out, const QByteArray &key)
{
    qsizetype from = 0;
    for (qsizetype zero = key.indexOf('\0'); zero >= 0; zero = key.indexOf('\0', from)) {
        out.append(key.constData() + from, zero + 1 - from).append('\xff');
        from = zero + 1;
    }
    out.append(key.constData() + from, key.size() - from).append('\0').append('\1');
}

std::optional<QByteArray> compositeKey(const QList<QStringList> &points, const QStringList &range,
                                       const cloud::ValueMap &fields)
{
    QByteArray key;
    for (const QStringList &point : points) {
        const cloud::Value *value = DocumentFields::find(fields, point);
        if (!value || !IndexKey::isIndexable(*value))
            return std::nullopt;
        appendTerminated(key, IndexKey::encode(*value));
    }
    if (!range.isEmpty()) {
        const cloud::Value *value = DocumentFields::find(fields, range);
        if (!value || !IndexKey::isIndexable(*value))
            return std::nullopt;
        key.append(IndexKey::encode(*value));
    }
    return key;
}

// The keys of a field's entries in a document: its value's, or its array's elements'.
void appendFieldKeys(QList<QByteArray> &keys, const QStringList &path, IndexPlan::Entry entry,
                     const cloud::ValueMap &fields)
{
    const cloud::Value *value = DocumentFields::find(fields, path);
    if (!value)
        return;
    if (entry == IndexPlan::Entry::ArrayElement) {
        if (value->type() != cloud::Value::Type::Array)
            return;
        for (const cloud::Value &element : value->toList()) {
            if (IndexKey::isIndexable(element))
                keys.append(IndexKey::encode(element));
        }
    } else if (IndexKey::isIndexable(*value)) {
        keys.append(IndexKey::encode(*value));
    }
}

// The index in two tiers: the entries of the latest commits, in a table small enough that
// their random keys dirty few pages, and the rest, which takes them over in key order, many at
// once (moveRecentEntries()). An entry is in one of them; every read reads both, in one
// statement (a statement of its own would cost a read transaction of its own).
const char *const kTiers[] = {"document_index", "document_index_recent"};

// The entries the recent tier takes before the next commit moves them to the settled one: with
// 500-document commits of 5 entries a document, a move every 7 commits. Measured at 100,000
// documents, 64k entries wrote as many bytes per document, and 4k nearly as many as one tier.
constexpr qint64 kRecentEntries = 16384;

// The index read of the driving range, one row or more per tier, with an EXISTS check in both
// tiers for each probed point. columns and join may name the entries as i.
QByteArray lookupSql(const char *columns, const char *join, int probes)
{
    QByteArray sql;
    for (const char *tier : kTiers) {
        if (!sql.isEmpty())
            sql += " UNION ALL ";
        sql += QByteArray("SELECT ") + columns + " FROM " + tier + " i" + join
            + " WHERE i.field_id = ?1 AND i.key >= ?2 AND i.key < ?3";
        for (int p = 0; p < probes; ++p) {
            const int base = 4 + 2 * p;
            sql += QStringLiteral(" AND (EXISTS (SELECT 1 FROM document_index j WHERE j.field_id = ?%1"
                                  " AND j.key = ?%2 AND j.doc = i.doc)"
                                  " OR EXISTS (SELECT 1 FROM document_index_recent j WHERE j.field_id = ?%1"
                                  " AND j.key = ?%2 AND j.doc = i.doc))")
                       .arg(base)
                       .arg(base + 1)
                       .toLatin1();
        }
    }
    return sql;
}

const QByteArray &documentsSql(int probes)
{
    static const QList<QByteArray> sql = [] {
        QList<QByteArray> all;
        for (int p = 0; p <= kMaxProbes; ++p)
            all.append(lookupSql("d.id, d.path, d.data, d.create_time, d.update_time",
                                 " CROSS JOIN documents d ON d.id = i.doc", p));
        return all;
    }();
    return sql[probes];
}

// How many entries of a range each tier holds, up to a limit: a row per tier.
constexpr const char *kCappedCountSql =
    "SELECT count(*) FROM (SELECT 1 FROM document_index WHERE field_id = ?1 AND key >= ?2 AND key < ?3 LIMIT ?4)"
    " UNION ALL SELECT count(*) FROM (SELECT 1 FROM document_index_recent"
    " WHERE field_id = ?1 AND key >= ?2 AND key < ?3 LIMIT ?4)";

constexpr int kRowsPerInsert = 16;

// INSERT OR IGNORE of rows recent entries: no entry is there twice, and no statement journal.
const QByteArray &insertEntriesSql(int rows)
{
    static const QList<QByteArray> sql = [] {
        QList<QByteArray> all{QByteArray()};
        QByteArray text = "INSERT OR IGNORE INTO document_index_recent (field_id, key, doc) VALUES ";
        for (int row = 0; row < kRowsPerInsert; ++row) {
            const int base = 3 * row + 1;
            text += QStringLiteral("%1(?%2, ?%3, ?%4)")
                        .arg(row == 0 ? QString() : QStringLiteral(", "))
                        .arg(base)
                        .arg(base + 1)
                        .arg(base + 2)
                        .toLatin1();
            all.append(text);
        }
        return all;
    }();
    return sql[rows];
}

void bindLookup(SqliteDatabase::Statement &statement, qint64 fieldId, const IndexPlan::Range &range, int first)
{
    statement.bind(first, fieldId).bind(first + 1, range.low).bind(first + 2, range.high);
}

template<typename Probes>
void bindProbes(SqliteDatabase::Statement &statement, const Probes &probes)
{
    for (qsizetype p = 0; p < probes.size(); ++p)
        statement.bind(int(4 + 2 * p), probes[p]->fieldId).bind(int(5 + 2 * p), probes[p]->ranges.first().low);
}

// Every ordered field must be present in a result, which only a condition on it guarantees.
bool ordersHaveConditions(const IndexPlan &plan, const QueryMatcher &matcher)
{
    return std::all_of(matcher.orders().begin(), matcher.orders().end(), [&](const QueryMatcher::Order &order) {
        const QString field = indexFieldName(order.field);
        return std::any_of(plan.conditions.begin(), plan.conditions.end(),
                           [&](const IndexPlan::Condition &condition) { return condition.field == field; });
    });
}

} // namespace

DocumentStore::DocumentStore(std::shared_ptr<SqliteDatabase> database)
    : DocumentStore(std::move(database), kRecentEntries)
{}

DocumentStore::DocumentStore(std::shared_ptr<SqliteDatabase> database, qint64 recentEntriesLimit)
    : m_database(std::move(database)), m_recentEntriesLimit(recentEntriesLimit)
{
    createSchema();
    m_fieldsVersion = storedFieldsVersion();
    loadComposites();
    m_recentEntries = storedRecentEntries();
}

qint64 DocumentStore::storedRecentEntries()
{
    auto row = m_database->prepare("SELECT count(*) FROM document_index_recent");
    return row.step() ? row.int64(0) : 0;
}

void DocumentStore::moveRecentEntries()
{
    // In key order, the settled tier's pages are each written once for all the entries they take.
    m_database->exec("INSERT OR IGNORE INTO document_index (field_id, key, doc)"
                     " SELECT field_id, key, doc FROM document_index_recent ORDER BY field_id, key, doc;"
                     "DELETE FROM document_index_recent");
    m_recentEntries = 0;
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
    // commits spill pages to the log and read them back. 32 MB holds a 500-document commit
    // at 100,000 documents, and keeps the process well under 100 MB.
    m_database->exec("PRAGMA cache_size = -32768");
    // Bulk writes dirty the same index pages commit after commit, and a checkpoint copies each
    // page back to the file once however often the log holds it: every 128 MB of log, a large
    // collection's bulk writes write half the bytes they did at 32 MB. The log file is cut back
    // to 32 MB when it starts over.
    m_database->exec("PRAGMA wal_autocheckpoint = 32768");
    m_database->exec("PRAGMA journal_size_limit = 33554432");
    // A store that has its schema is only read, so that it opens while another program writes.
    std::optional<qint64> version = storedSchemaVersion();
    const auto isOlder = [](std::optional<qint64> stored) { return stored >= 1 && stored < SchemaVersion; };
    if (!version || isOlder(version)) {
        version = m_database->transaction([&] {
            m_database->exec(
                "CREATE TABLE IF NOT EXISTS document_meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL);"
                "CREATE TABLE IF NOT EXISTS documents ("
                " id INTEGER PRIMARY KEY, path TEXT NOT NULL UNIQUE,"
                " data BLOB NOT NULL, create_time INTEGER NOT NULL, update_time INTEGER NOT NULL);"
                "CREATE TABLE IF NOT EXISTS document_counts (collection TEXT PRIMARY KEY, count INTEGER NOT NULL);"
                "CREATE TABLE IF NOT EXISTS document_fields ("
                " id INTEGER PRIMARY KEY, collection TEXT NOT NULL, field TEXT NOT NULL, entry INTEGER NOT NULL,"
                " UNIQUE (collection, field, entry));"
                "CREATE TABLE IF NOT EXISTS document_index ("
                " field_id INTEGER NOT NULL, key BLOB NOT NULL, doc INTEGER NOT NULL,"
                " PRIMARY KEY (field_id, key, doc)) WITHOUT ROWID;"
                "CREATE TABLE IF NOT EXISTS document_index_recent ("
                " field_id INTEGER NOT NULL, key BLOB NOT NULL, doc INTEGER NOT NULL,"
                " PRIMARY KEY (field_id, key, doc)) WITHOUT ROWID;");
            // Another program may have created or migrated the schema between the check and the lock.
            const std::optional<qint64> stored = storedSchemaVersion();
            if (stored && !isOlder(stored))
                return *stored;
            if (stored)
                migrate(*stored);
            m_database
                ->prepare("INSERT INTO document_meta (key, value) VALUES ('schema_version', ?1)"
                          " ON CONFLICT (key) DO UPDATE SET value = excluded.value")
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

void DocumentStore::migrate(qint64 from)
{
    if (from == 1) {
        // Version 1 had no composite entries yet, an index of the entries by document, which
        // writes now do without (they remove the entries of the stored fields), and no count
        // per collection.
        m_database->exec("DROP INDEX IF EXISTS document_index_by_doc;"
                         "DELETE FROM document_counts;"
                         "INSERT INTO document_counts (collection, count)"
                         " SELECT collection, count(*) FROM documents GROUP BY collection");
    }
    if (from <= 2) {
        // Up to version 2 each document named its collection, indexed; its path says it.
        m_database->exec("DROP INDEX IF EXISTS documents_by_collection;"
                         "DROP INDEX IF EXISTS documents_in_collection;"
                         "ALTER TABLE documents DROP COLUMN collection;"
                         "DELETE FROM document_index");
        // The entries again, with the keys of this version.
        loadComposites();
        auto row = m_database->prepare("SELECT id, path, data FROM documents");
        while (row.step())
            insertEntries(row.int64(0), cloud::parentPath(row.text(1)), ValueCodec::decodeFields(row.blob(2)));
        moveRecentEntries();
    }
    // Up to version 3 every field was indexed, those whose names stand for several paths among
    // them, which no query reads. The others stay indexed.
    QList<qint64> unread;
    {
        auto row = m_database->prepare("SELECT id, field FROM document_fields WHERE entry < ?1");
        row.bind(1, kCompositeEntry);
        while (row.step()) {
            if (!hasPlainName(row.text(1).split(QChar(0x1f))))
                unread.append(row.int64(0));
        }
    }
    for (const qint64 id : std::as_const(unread)) {
        m_database->prepare("DELETE FROM document_index WHERE field_id = ?1").bind(1, id).run();
        m_database->prepare("DELETE FROM document_index_recent WHERE field_id = ?1").bind(1, id).run();
        m_database->prepare("DELETE FROM document_fields WHERE id = ?1").bind(1, id).run();
    }
    m_fields.clear();
}

void DocumentStore::loadComposites()
{
    m_composites.clear();
    auto row = m_database->prepare("SELECT id, collection, field FROM document_fields WHERE entry = ?1");
    row.bind(1, kCompositeEntry);
    while (row.step())
        m_composites[row.text(1)].append(compositeNamed(row.int64(0), row.text(2)));
}

// A composite's name: its points' indexed names, each ended by a point separator but the last,
// then the range separator and the range field's name, when it has one.
DocumentStore::Composite DocumentStore::compositeNamed(qint64 fieldId, const QString &name)
{
    Composite composite{fieldId, name, {}, {}};
    const QStringList parts = name.split(kRangeSeparator);
    for (const QString &point : parts.first().split(kPointSeparator))
        composite.points.append(point.split(QChar(0x1f)));
    if (parts.size() > 1)
        composite.range = parts[1].split(QChar(0x1f));
    return composite;
}

void DocumentStore::runTransaction(const std::function<void()> &f)
{
    try {
        m_database->transaction([&] {
            reloadIfFieldsChanged();
            if (m_recentEntries > m_recentEntriesLimit)
                moveRecentEntries();
            f();
            flushCountChanges();
        });
    } catch (...) {
        // Field ids and composites created by the rolled-back transaction no longer exist, and
        // the entries it moved or added are back where they were.
        m_recentEntries = storedRecentEntries();
        m_countChanges.clear();
        m_fields.clear();
        m_fieldsVersion = storedFieldsVersion();
        loadComposites();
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

qint64 DocumentStore::storedFieldsVersion()
{
    auto row = m_database->prepare("SELECT value FROM document_meta WHERE key = 'fields_version'");
    return row.step() ? row.int64(0) : 0;
}

void DocumentStore::reloadIfFieldsChanged()
{
    const qint64 version = storedFieldsVersion();
    if (version == m_fieldsVersion)
        return;
    m_fieldsVersion = version;
    m_fields.clear();
    loadComposites();
}

const QList<DocumentStore::IndexedField> &DocumentStore::indexedFields(const QString &collection)
{
    if (const auto found = m_fields.constFind(collection); found != m_fields.constEnd())
        return *found;
    QList<IndexedField> fields;
    auto row = m_database->prepare("SELECT id, field, entry FROM document_fields WHERE collection = ?1 AND entry < ?2");
    row.bind(1, collection).bind(2, kCompositeEntry);
    while (row.step()) {
        IndexedField field{row.int64(0), row.text(1), {}, IndexPlan::Entry(row.int64(2))};
        field.path = field.name.split(QChar(0x1f));
        // Older versions indexed every field, those whose names stand for several paths among
        // them; queries read no such field's entries.
        if (hasPlainName(field.path))
            fields.append(std::move(field));
    }
    return *m_fields.insert(collection, std::move(fields));
}

qint64 DocumentStore::createIndex(const QString &collection, const QString &name, int entry,
                                  const std::function<void(const cloud::ValueMap &, QList<QByteArray> &)> &keysOf)
{
    return m_database->transaction([&] {
        // Another program may have made it since this one last looked.
        auto existing =
            m_database->prepare("SELECT id FROM document_fields WHERE collection = ?1 AND field = ?2 AND entry = ?3");
        existing.bind(1, collection).bind(2, name).bind(3, entry);
        if (existing.step())
            return existing.int64(0);
        auto insert = m_database->prepare(
            "INSERT INTO document_fields (collection, field, entry) VALUES (?1, ?2, ?3) RETURNING id");
        insert.bind(1, collection).bind(2, name).bind(3, entry);
        if (!insert.step())
            m_database->fail("insert index field");
        const qint64 id = insert.int64(0);
        QList<std::pair<QByteArray, qint64>> entries;
        {
            QList<QByteArray> keys;
            auto row = m_database->prepare(kCollectionRowsSql);
            bindCollection(row, collection);
            while (row.step()) {
                if (!isInCollection(row.text(1), collection))
                    continue;
                keys.clear();
                keysOf(ValueCodec::decodeFields(row.blob(2)), keys);
                for (QByteArray &key : keys)
                    entries.append({std::move(key), row.int64(0)});
            }
        }
        std::sort(entries.begin(), entries.end());
        entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
        // In key order, straight into the settled tier: no other entry of the field is anywhere yet.
        for (const auto &[key, document] : std::as_const(entries)) {
            m_database->prepare("INSERT INTO document_index (field_id, key, doc) VALUES (?1, ?2, ?3)")
                .bind(1, id)
                .bind(2, key)
                .bind(3, document)
                .run();
        }
        m_fieldsVersion = storedFieldsVersion() + 1;
        m_database
            ->prepare("INSERT INTO document_meta (key, value) VALUES ('fields_version', ?1)"
                      " ON CONFLICT (key) DO UPDATE SET value = excluded.value")
            .bind(1, m_fieldsVersion)
            .run();
        return id;
    });
}

std::optional<qint64> DocumentStore::ensureFieldIndex(const QString &collection, const IndexPlan::Condition &condition)
{
    for (const IndexedField &field : indexedFields(collection)) {
        if (field.name == condition.field && field.entry == condition.entry)
            return field.id;
    }
    const QStringList path = condition.field.split(QChar(0x1f));
    const IndexPlan::Entry entry = condition.entry;
    try {
        const qint64 id = createIndex(collection, condition.field, int(entry),
                                      [&](const cloud::ValueMap &fields, QList<QByteArray> &keys) {
                                          appendFieldKeys(keys, path, entry, fields);
                                      });
        m_fields.remove(collection);
        return id;
    } catch (const cloud::CloudError &) {
        // Read through the other filters, or the whole collection, until the file takes the entries.
        return std::nullopt;
    }
}

QList<std::pair<qint64, QByteArray>> DocumentStore::entriesOf(const QString &collection, const cloud::ValueMap &fields)
{
    QList<std::pair<qint64, QByteArray>> entries;
    QList<QByteArray> keys;
    for (const IndexedField &field : indexedFields(collection)) {
        keys.clear();
        appendFieldKeys(keys, field.path, field.entry, fields);
        for (QByteArray &key : keys)
            entries.append({field.id, std::move(key)});
    }
    if (const auto found = m_composites.constFind(collection); found != m_composites.constEnd()) {
        for (const Composite &composite : *found) {
            if (std::optional<QByteArray> key = compositeKey(composite.points, composite.range, fields))
                entries.append({composite.fieldId, std::move(*key)});
        }
    }
    return entries;
}

void DocumentStore::insertEntries(qint64 document, const QString &collection, const cloud::ValueMap &fields)
{
    const QList<std::pair<qint64, QByteArray>> entries = entriesOf(collection, fields);
    // A statement per entry cost more than the entry's own insertion.
    for (qsizetype first = 0; first < entries.size(); first += kRowsPerInsert) {
        const qsizetype rows = std::min<qsizetype>(kRowsPerInsert, entries.size() - first);
        auto insert = m_database->prepare(insertEntriesSql(int(rows)).constData());
        for (qsizetype row = 0; row < rows; ++row) {
            const auto &[fieldId, key] = entries[first + row];
            insert.bind(int(3 * row + 1), fieldId).bind(int(3 * row + 2), key).bind(int(3 * row + 3), document);
        }
        insert.run();
    }
    m_recentEntries += entries.size();
}

void DocumentStore::removeEntries(qint64 document, const QString &collection, const cloud::ValueMap &fields)
{
    // Each entry is in one tier or the other.
    for (const auto &[fieldId, key] : entriesOf(collection, fields)) {
        for (const char *sql : {"DELETE FROM document_index WHERE field_id = ?1 AND key = ?2 AND doc = ?3",
                                "DELETE FROM document_index_recent WHERE field_id = ?1 AND key = ?2 AND doc = ?3"})
            m_database->prepare(sql).bind(1, fieldId).bind(2, key).bind(3, document).run();
    }
}

const DocumentStore::Composite *DocumentStore::ensureComposite(const QString &collection, const QString &name)
{
    QList<Composite> &composites = m_composites[collection];
    for (const Composite &composite : std::as_const(composites)) {
        if (composite.name == name)
            return &composite;
    }
    if (composites.size() >= kMaxComposites)
        return nullptr;
    Composite composite = compositeNamed(-1, name);
    const QList<QStringList> &points = composite.points;
    const QStringList &range = composite.range;
    try {
        // Made once, from the documents already there; put() keeps it up to date from then on.
        composite.fieldId = createIndex(collection, composite.name, kCompositeEntry,
                                        [&](const cloud::ValueMap &fields, QList<QByteArray> &keys) {
                                            if (std::optional<QByteArray> key = compositeKey(points, range, fields))
                                                keys.append(std::move(*key));
                                        });
    } catch (const cloud::CloudError &) {
        // A file that cannot take the entries now (read-only, busy) is still read through the single fields.
        return nullptr;
    }
    composites.append(std::move(composite));
    return &composites.last();
}

std::optional<DocumentStore::Lookup> DocumentStore::compositeLookup(const QString &collection, const IndexPlan &plan,
                                                                    QList<const IndexPlan::Condition *> &rest)
{
    QList<const IndexPlan::Condition *> points;
    const IndexPlan::Condition *range = nullptr;
    for (const IndexPlan::Condition &condition : plan.conditions) {
        const bool duplicate = std::any_of(points.begin(), points.end(), [&](const IndexPlan::Condition *point) {
            return point->field == condition.field;
        });
        if (!condition.plainName || duplicate)
            rest.append(&condition);
        else if (condition.isPoint())
            points.append(&condition);
        else if (!range && condition.inequality && condition.ranges.size() == 1)
            range = &condition;
        else
            rest.append(&condition);
    }
    if (range && std::any_of(points.begin(), points.end(), [&](const IndexPlan::Condition *point) {
            return point->field == range->field;
        })) {
        rest.append(range);
        range = nullptr;
    }
    if (points.isEmpty() || (points.size() == 1 && !range)) {
        rest.clear();
        for (const IndexPlan::Condition &condition : plan.conditions)
            rest.append(&condition);
        return std::nullopt;
    }
    std::sort(points.begin(), points.end(),
              [](const IndexPlan::Condition *a, const IndexPlan::Condition *b) { return a->field < b->field; });
    QString name;
    QByteArray prefix;
    for (const IndexPlan::Condition *point : std::as_const(points)) {
        name += (name.isEmpty() ? QString() : QString(kPointSeparator)) + point->field;
        appendTerminated(prefix, point->ranges.first().low);
    }
    if (range)
        name += kRangeSeparator + range->field;
    const Composite *composite = ensureComposite(collection, name);
    if (!composite) {
        rest.clear();
        for (const IndexPlan::Condition &condition : plan.conditions)
            rest.append(&condition);
        return std::nullopt;
    }
    const IndexPlan::Range bounds = range
        ? IndexPlan::Range{prefix + range->ranges.first().low, prefix + range->ranges.first().high}
        : IndexPlan::Range{prefix, prefix + QByteArray(1, '\0')};
    return Lookup{composite->fieldId, {bounds}, false, false};
}

QList<DocumentStore::Lookup> DocumentStore::lookups(const QString &collection, const IndexPlan &plan, bool &covered)
{
    QList<Lookup> result;
    QList<const IndexPlan::Condition *> rest;
    const std::optional<Lookup> composite = compositeLookup(collection, plan, rest);
    if (composite)
        result.append(*composite);
    covered = true;
    for (const IndexPlan::Condition *condition : std::as_const(rest)) {
        // A name that stands for several paths has no index of its own.
        const std::optional<qint64> id =
            condition->plainName ? ensureFieldIndex(collection, *condition) : std::optional<qint64>();
        if (!id) {
            covered = false;
            continue;
        }
        result.append({*id, condition->ranges,
                       condition->ranges.size() > 1 || condition->entry == IndexPlan::Entry::ArrayElement,
                       !condition->inequality && condition->ranges.size() == 1});
    }
    if (composite || result.size() < 2)
        return result; // a composite is at least as narrow as any of its fields

    // The narrowest range drives; counting stops early so that wide ones cost little.
    for (const qint64 cap : CountCaps) {
        qint64 best = -1;
        qsizetype driver = 0;
        for (qsizetype i = 0; i < result.size(); ++i) {
            qint64 total = 0;
            for (const IndexPlan::Range &range : std::as_const(result[i].ranges)) {
                auto count = m_database->prepare(kCappedCountSql);
                bindLookup(count, result[i].fieldId, range, 1);
                count.bind(4, cap < 0 ? qint64(-1) : cap + 1);
                while (count.step())
                    total += count.int64(0);
            }
            if ((cap < 0 || total <= cap) && (best < 0 || total < best)) {
                best = total;
                driver = i;
            }
        }
        if (best >= 0) {
            result.move(driver, 0);
            break;
        }
    }
    return result;
}

void DocumentStore::put(const cloud::DocumentData &document)
{
    const QString collection = cloud::parentPath(document.path);
    const QByteArray data = ValueCodec::encodeFields(document.fields);
    {
        // Most puts are of new documents: the insertion finds out whether the path is taken,
        // and returns no row when it is. OR IGNORE also spares SQLite a statement journal,
        // whose allocation per row made up a fifth of a large collection's bulk writes.
        auto insert = m_database->prepare("INSERT OR IGNORE INTO documents (path, data, create_time, update_time)"
                                          " VALUES (?1, ?2, ?3, ?4) RETURNING id");
        insert.bind(1, document.path)
            .bind(2, data)
            .bind(3, document.createTime.toMicros())
            .bind(4, document.updateTime.toMicros());
        if (insert.step()) {
            const qint64 id = insert.int64(0);
            insert.run();
            changeCount(collection, 1);
            insertEntries(id, collection, document.fields);
            return;
        }
    }
    // The entries to replace are those of the stored fields.
    qint64 id = -1;
    {
        auto existing = m_database->prepare("SELECT id, data FROM documents WHERE path = ?1");
        existing.bind(1, document.path);
        if (!existing.step())
            m_database->fail("insert document");
        id = existing.int64(0);
        removeEntries(id, collection, ValueCodec::decodeFields(existing.blob(1)));
    }
    m_database->prepare("UPDATE documents SET data = ?2, create_time = ?3, update_time = ?4 WHERE id = ?1")
        .bind(1, id)
        .bind(2, data)
        .bind(3, document.createTime.toMicros())
        .bind(4, document.updateTime.toMicros())
        .run();
    insertEntries(id, collection, document.fields);
}

void DocumentStore::changeCount(const QString &collection, qint64 change)
{
    m_countChanges[collection] += change;
}

void DocumentStore::flushCountChanges()
{
    for (auto it = m_countChanges.cbegin(); it != m_countChanges.cend(); ++it) {
        m_database
            ->prepare("INSERT INTO document_counts (collection, count) VALUES (?1, ?2)"
                      " ON CONFLICT (collection) DO UPDATE SET count = count + excluded.count")
            .bind(1, it.key())
            .bind(2, it.value())
            .run();
    }
    m_countChanges.clear();
}

void DocumentStore::remove(const QString &path)
{
    auto existing = m_database->prepare("SELECT id, data FROM documents WHERE path = ?1");
    existing.bind(1, path);
    if (!existing.step())
        return;
    const qint64 id = existing.int64(0);
    removeEntries(id, cloud::parentPath(path), ValueCodec::decodeFields(existing.blob(1)));
    m_database->prepare("DELETE FROM documents WHERE id = ?1").bind(1, id).run();
    changeCount(cloud::parentPath(path), -1);
}

QList<cloud::DocumentData> DocumentStore::scan(const cloud::QuerySpec &query, const QueryMatcher &matcher)
{
    QList<cloud::DocumentData> documents;
    auto row = m_database->prepare(kCollectionRowsSql);
    bindCollection(row, query.collection);
    while (row.step()) {
        if (!isInCollection(row.text(1), query.collection))
            continue;
        cloud::DocumentData document = readDocument(row, 0);
        if (matcher.matches(document.fields))
            documents.append(std::move(document));
    }
    matcher.orderAndLimit(documents);
    return documents;
}

QList<cloud::DocumentData> DocumentStore::query(const cloud::QuerySpec &query, const QueryMatcher &matcher)
{
    return this->query(query, IndexPlan::build(query), matcher);
}

QList<cloud::DocumentData> DocumentStore::query(const cloud::QuerySpec &query)
{
    const PreparedQueries::Prepared &prepared = m_prepared.prepare(query);
    return this->query(query, prepared.plan, prepared.matcher);
}

QList<cloud::DocumentData> DocumentStore::query(const cloud::QuerySpec &query, const IndexPlan &plan,
                                                const QueryMatcher &matcher)
{
    if (plan.matchesNothing)
        return {};
    if (plan.conditions.isEmpty())
        return scan(query, matcher);
    bool covered = true;
    const QList<Lookup> reads = lookups(query.collection, plan, covered);
    if (reads.isEmpty())
        return scan(query, matcher);
    QList<cloud::DocumentData> documents = candidates(reads);
    // One read that the index decides alone gives only matching documents.
    if (reads.size() > 1 || !covered || !plan.exact || !ordersHaveConditions(plan, matcher))
        documents.removeIf([&](const cloud::DocumentData &document) { return !matcher.matches(document.fields); });
    matcher.orderAndLimit(documents);
    return documents;
}

qint64 DocumentStore::count(const cloud::QuerySpec &query, const QueryMatcher &matcher)
{
    return count(query, IndexPlan::build(query), matcher);
}

qint64 DocumentStore::count(const cloud::QuerySpec &query)
{
    const PreparedQueries::Prepared &prepared = m_prepared.prepare(query);
    return count(query, prepared.plan, prepared.matcher);
}

qint64 DocumentStore::count(const cloud::QuerySpec &query, const IndexPlan &plan, const QueryMatcher &matcher)
{
    if (plan.matchesNothing)
        return 0;
    qint64 total = indexCount(query, plan, matcher);
    if (total < 0)
        return this->query(query, plan, matcher).size();
    if (query.limit)
        total = std::min(total, std::max<qint64>(0, *query.limit));
    return total;
}

qint64 DocumentStore::indexCount(const cloud::QuerySpec &query, const IndexPlan &plan, const QueryMatcher &matcher)
{
    if (!plan.exact || !ordersHaveConditions(plan, matcher))
        return -1;
    if (plan.conditions.isEmpty()) {
        flushCountChanges(); // counted inside a transaction
        auto row = m_database->prepare("SELECT count FROM document_counts WHERE collection = ?1");
        row.bind(1, query.collection);
        return row.step() ? row.int64(0) : 0;
    }
    bool covered = true;
    const QList<Lookup> reads = lookups(query.collection, plan, covered);
    if (reads.isEmpty() || !covered)
        return -1;
    const Lookup &lead = reads.first();
    QList<const Lookup *> probes;
    for (qsizetype i = 1; i < reads.size(); ++i) {
        if (!reads[i].point)
            return -1;
        probes.append(&reads[i]);
    }
    const QByteArray sql = lookupSql(lead.mayRepeat ? "i.doc" : "count(*)", "", int(probes.size()));
    QSet<qint64> seen;
    qint64 total = 0;
    for (const IndexPlan::Range &range : lead.ranges) {
        auto row = m_database->prepare(sql.constData());
        bindLookup(row, lead.fieldId, range, 1);
        bindProbes(row, probes);
        while (row.step()) {
            if (lead.mayRepeat)
                seen.insert(row.int64(0));
            else
                total += row.int64(0);
        }
    }
    return lead.mayRepeat ? seen.size() : total;
}

QList<cloud::DocumentData> DocumentStore::candidates(const QList<Lookup> &lookups)
{
    // The other points are checked in the index per candidate; the matcher does the rest.
    QList<const Lookup *> probes;
    for (qsizetype i = 1; i < lookups.size() && probes.size() < kMaxProbes; ++i) {
        if (lookups[i].point)
            probes.append(&lookups[i]);
    }
    QList<cloud::DocumentData> documents;
    QSet<qint64> seen;
    const Lookup &lead = lookups.first();
    for (const IndexPlan::Range &range : lead.ranges) {
        auto row = m_database->prepare(documentsSql(int(probes.size())).constData());
        bindLookup(row, lead.fieldId, range, 1);
        bindProbes(row, probes);
        while (row.step()) {
            if (lead.mayRepeat) {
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
