#pragma once

#include <platform/cloud/database.h>

#include <QString>
#include <chrono>
#include <memory>

namespace embedded {
class EmbeddedBackend;
class SqliteDatabase;
} // namespace embedded

namespace velora_cloud {

class CommandLine;

// The project in the full names the tool writes (references, query parents); on reading, any
// project's default database is accepted.
inline const QString kProjectId = QStringLiteral("demo-velora");

// The file of --db, else the application's own database file.
QString databaseFileOf(const CommandLine &line);

// The embedded database file the command works on, opened once.
class Store
{
public:
    enum class Mode { MustExist, CreateIfMissing };

    // Throws ToolError when the file cannot be opened, or is missing with MustExist
    // (a read must not leave an empty database behind), or, with CreateIfMissing (a store
    // opened to write), as refuseDamaged() does. A write waits up to kLockWait while another
    // program writes.
    Store(const QString &file, Mode mode);
    ~Store();

    static constexpr std::chrono::milliseconds kLockWait{60000};

    // After a failed command: removes the database file a Store of this run created, unless
    // another program has it open or something was written to it (see SqliteDatabase::removeIfUnused()).
    static void removeCreatedFileIfUnused();

    const QString &file() const { return m_file; }
    const std::shared_ptr<embedded::SqliteDatabase> &sqlite() const { return m_sqlite; }
    const std::shared_ptr<cloud::Backend> &backend() const { return m_backend; }
    cloud::Database database() const { return cloud::Database(m_backend); }

    // Every stored document, ordered by path.
    QList<cloud::DocumentData> allDocuments() const;

    // Throws ToolError, naming the damage and the way to save what can be read, when the file
    // fails SQLite's quick check: nothing is written into a damaged file. A command that writes
    // into a store opened with MustExist calls it first.
    void refuseDamaged() const;

private:
    QString m_file;
    std::shared_ptr<embedded::SqliteDatabase> m_sqlite;
    std::shared_ptr<cloud::Backend> m_backend;
};

} // namespace velora_cloud
