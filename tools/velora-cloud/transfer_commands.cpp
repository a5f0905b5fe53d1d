/*
 * Writes the whole database to a JSON file and reads such a file back. Both directions use one
 * form, {"documents": [...]}, with each document encoded and decoded by rest_json. Export streams
 * nothing: it builds the full JSON value before writing it. Import goes through three stages,
 * namely parsing and checking the entire file, turning it into a list of writes, and opening the
 * database to commit them.
 */
#include "command_line.h"
#include "commands.h"
#include "file_io.h"
#include "store.h"
#include "tool_error.h"

#include "platform/cloud/rest_json.h"
#include "platform/json/json_reader.h"
#include "platform/json/json_writer.h"
#include "platform/sync_wait.h"

#include <QSet>

namespace velora_cloud {

using json::JsonValue;
namespace rest_json = cloud::rest_json;

namespace {

// What an import keeps of a document. The times in the file are checked but not carried over.
struct ImportedDocument
{
    // Relative to the database root, without the project prefix that the name in the file may
    // have.
    QString path;
    cloud::ValueMap fields;
};

[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw ToolError(QStringLiteral("%1: %2").arg(where, what));
}

// A missing time is accepted; one that is present must be a string that parses, even though its
// value is then dropped.
void checkTime(const JsonValue &document, const QString &key, const QString &where)
{
    const JsonValue *time = document.member(key);
    if (time && !(time->isString() && cloud::Timestamp::fromRfc3339(time->text())))
        fail(where + QLatin1Char('.') + key, QStringLiteral("expected an RFC 3339 time"));
}

// Every document of the file, checked whole before anything is written.
QList<ImportedDocument> readExport(const JsonValue &root)
{
    if (!root.isObject())
        fail(QStringLiteral("import file"), QStringLiteral("expected an object {\"documents\": [...]}"));
    // An unknown member is refused, so that data the import would not store is not lost unnoticed.
    for (const JsonValue::Member &m : root.members()) {
        if (m.first != QLatin1String("documents"))
            fail(QStringLiteral("import file"), QStringLiteral("unexpected member \"%1\"").arg(m.first));
    }
    const JsonValue *documents = root.member(QStringLiteral("documents"));
    if (!documents || !documents->isArray())
        fail(QStringLiteral("import file"), QStringLiteral("expected an array \"documents\""));

    QList<ImportedDocument> result;
    // Holds decoded paths rather than the names as written, because a bare path and a full name,
    // or full names with different projects, can mean the same document. Without this check two
    // writes in one commit would target that document.
    QSet<QString> seen;
    for (qsizetype i = 0; i < documents->elements().size(); ++i) {
        const QString where = QStringLiteral("documents[%1]").arg(i);
        const JsonValue &document = documents->elements()[i];
        if (!document.isObject())
            fail(where, QStringLiteral("expected an object {\"name\": ..., \"fields\": {...}}"));
        for (const JsonValue::Member &m : document.members()) {
            static const QStringList known = {QStringLiteral("name"), QStringLiteral("fields"),
                                              QStringLiteral("createTime"), QStringLiteral("updateTime")};
            if (!known.contains(m.first))
                fail(where, QStringLiteral("unexpected member \"%1\"").arg(m.first));
        }
        const JsonValue *name = document.member(QStringLiteral("name"));
        if (!name || !name->isString())
            fail(where, QStringLiteral("expected a string \"name\""));
        ImportedDocument imported;
        imported.path = rest_json::documentPathFromName(name->text(), where + QStringLiteral(".name"));
        if (seen.contains(imported.path))
            fail(where, QStringLiteral("document %1 appears twice").arg(imported.path));
        seen.insert(imported.path);
        // A document without "fields" is still imported, with an empty field map.
        if (const JsonValue *fields = document.member(QStringLiteral("fields")))
            imported.fields = rest_json::decodeFields(*fields, where + QStringLiteral(".fields"));
        checkTime(document, QStringLiteral("createTime"), where);
        checkTime(document, QStringLiteral("updateTime"), where);
        result.append(std::move(imported));
    }
    return result;
}

} // namespace

// Opens with MustExist, so a mistyped --db path gives an error rather than an empty export. The
// names are written in full under kProjectId, a form that readExport() accepts again.
void runExport(const CommandLine &line)
{
    line.expectPositional(0, {});
    line.allowOptions({QStringLiteral("json")});
    const Store store(databaseFileOf(line), Store::Mode::MustExist);
    JsonValue documents = JsonValue::array();
    for (const cloud::DocumentData &document : store.allDocuments())
        documents.append(rest_json::encodeDocument(document, document.path, kProjectId));
    writeOutput(line.option(QStringLiteral("json")),
                json::writeJson(JsonValue::object({{QStringLiteral("documents"), documents}})));
}

void runImport(const CommandLine &line)
{
    line.expectPositional(0, {});
    line.allowOptions({QStringLiteral("json")});
    const QString file = line.requiredOption(QStringLiteral("json"));
    QByteArray bytes = readWholeFile(file);
    // Editors on Windows often save UTF-8 with a byte-order mark.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Reading and checking finish before the Store is opened below. A malformed file therefore
    // throws before a database is created or touched.
    const QList<ImportedDocument> documents = readExport(json::parseJson(bytes));
    QList<cloud::Write> writes;
    for (const ImportedDocument &document : documents)
        writes.append(cloud::makeSetWrite(document.path, document.fields));

    // One commit: the backend applies it in one transaction, so the import is all or nothing
    // whatever its size.
    Store store(databaseFileOf(line), Store::Mode::CreateIfMissing);
    // An empty "documents" array is valid: the database is still opened, and created if missing,
    // but nothing is committed and the count printed is 0.
    if (!writes.isEmpty())
        syncWait(store.backend()->commit(writes));
    std::printf("Imported %lld documents into %s\n", qlonglong(writes.size()), qPrintable(store.file()));
}

} // namespace velora_cloud
