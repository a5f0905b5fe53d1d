/*
 * Opens the SQLite file a command works on and puts the document backend on top of the same
 * connection. The constructor checks the path, opens the file, notes whether this run created it,
 * checks an existing file for damage before writing, and only then creates the backend. The note
 * outlives the Store, so the cleanup after a failed command can still find the file.
 */
#include "store.h"

#include "command_line.h"
#include "platform/sync_wait.h"
#include "tool_error.h"

#include <platform/cloud/embedded/embedded_backend.h>
#include <platform/cloud/embedded/sqlite_database.h>
#include <platform/settings/deployment_settings.h>

#include <QFileInfo>
#include <optional>
#include <stdexcept>

namespace velora_cloud {

namespace {

// The file a Store of this run created; the process runs one command.
std::optional<QString> createdFile;

// Nothing but the schema that opening a store writes: no document, account, message, ...
bool holdsNoData(embedded::SqliteDatabase &database)
{
    // The names are collected first, then each table is probed for a single row. One row in any
    // table counts as data, apart from the schema_version row of document_meta.
    QStringList tables;
    auto names = database.prepare("SELECT name FROM sqlite_master WHERE type = 'table'");
    while (names.step())
        tables.append(names.text(0));
    for (const QString &table : std::as_const(tables)) {
        // The document store's schema version is written with its tables.
        const QByteArray exceptVersion =
            table == QLatin1String("document_meta") ? " WHERE key != 'schema_version'" : "";
        // The name is quoted as an SQL identifier with inner quotes doubled: a"b becomes "a""b".
        const QByteArray sql =
            "SELECT 1 FROM \"" + table.toUtf8().replace('"', "\"\"") + "\"" + exceptVersion + " LIMIT 1";
        if (database.prepare(sql.constData()).step())
            return false;
    }
    return true;
}

} // namespace

QString databaseFileOf(const CommandLine &line)
{
    if (line.has(QStringLiteral("db")))
        return line.option(QStringLiteral("db"));
    // Without --db the path comes from the deployment settings; a failure to load them becomes a
    // ToolError, so it is reported like other command failures.
    try {
        return settings::DeploymentSettings::load().databaseFile();
    } catch (const std::runtime_error &error) {
        throw ToolError(QString::fromLocal8Bit(error.what()));
    }
}

Store::Store(const QString &file, Mode mode) : m_file(file)
{
    const QFileInfo info(file);
    if (mode == Mode::MustExist && !info.exists())
        throw ToolError(QStringLiteral("no database at %1").arg(file));
    if (info.exists() && !info.isFile())
        throw ToolError(QStringLiteral("%1 is not a file").arg(file));
    if (mode == Mode::CreateIfMissing)
        embedded::SqliteDatabase::createFolderFor(file);
    m_sqlite = embedded::SqliteDatabase::open(file);
    // Recorded before the check below can throw, so that removeCreatedFileIfUnused() also finds a
    // file that opening created by accident.
    if (m_sqlite->createdFile())
        createdFile = file;
    if (mode == Mode::MustExist && m_sqlite->createdFile())
        throw ToolError(QStringLiteral("no database at %1").arg(file)); // removed meanwhile
    // A file created just now has nothing to check. With MustExist the check is left to the
    // caller, so a damaged file can still be opened for export.
    if (mode == Mode::CreateIfMissing && !m_sqlite->createdFile())
        refuseDamaged();
    // Set before the backend is created, because the backend shares this connection.
    m_sqlite->setLockWait(kLockWait);
    m_backend = embedded::EmbeddedBackend::create(m_sqlite);
}

void Store::refuseDamaged() const
{
    const QStringList findings = m_sqlite->quickCheck();
    if (findings.isEmpty())
        return;
    throw ToolError(QStringLiteral("the database %1 is damaged (SQLite's quick check: %2); nothing was written.\n"
                                   "Save what can still be read with \"velora-cloud --db %1 export --json FILE\", "
                                   "then import FILE into a new database with "
                                   "\"velora-cloud --db NEW-FILE import --json FILE\".")
                        .arg(m_file, findings.join(QStringLiteral("; "))));
}

Store::~Store() = default;

void Store::removeCreatedFileIfUnused()
{
    if (createdFile)
        embedded::SqliteDatabase::removeIfUnused(*createdFile, holdsNoData);
}

QList<cloud::DocumentData> Store::allDocuments() const
{
    // Paths are listed first and each document is then fetched through the backend, which does the
    // decoding. A document deleted between the two steps is left out.
    QStringList paths;
    auto statement = m_sqlite->prepare("SELECT path FROM documents ORDER BY path");
    while (statement.step())
        paths.append(statement.text(0));
    QList<cloud::DocumentData> documents;
    for (const QString &path : std::as_const(paths)) {
        if (auto document = syncWait(m_backend->getDocument(path)))
            documents.append(std::move(*document));
    }
    return documents;
}

} // namespace velora_cloud
