#include "platform/cloud/embedded/sqlite_database.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/database_busy.h"
#include "platform/cloud/embedded/folder_lock.h"
#include "platform/cloud/embedded/log_write_buffer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cstring>
#include <sqlite3.h>

namespace embedded {

struct SqliteDatabase::Cache
{
    // Keyed by the SQL text. The cache owns the statements and finalizes them only when the
    // connection closes.
    QHash<QByteArray, sqlite3_stmt *> statements;
};

namespace {

const QString kMemory = QStringLiteral(":memory:");
// What a reader waits on a connection whose writes wait on the event loop: in WAL mode a reader
// waits only for another connection's brief recovery of the log.
constexpr std::chrono::milliseconds kReadWait{200};
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Returns the exception instead of throwing it, so that a caller can take SQLite's message first
// and then close the connection or change its timeout. db may be null, in which case the text
// comes from the code alone.
std::exception_ptr errorFor(sqlite3 *db, int code, const char *what)
{
    // Both arguments go in at once: with two chained calls, a "%2" inside the SQL text would be
    // taken for a placeholder.
    const QString detail = QStringLiteral("%1: %2").arg(
        QString::fromUtf8(what), QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
    // Extended codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
    // & 0xff is 5, SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return std::make_exception_ptr(cloud::CloudError(
            cloud::ErrorCode::DataLoss, QStringLiteral("The local database file is damaged (%1)").arg(detail)));
    case SQLITE_BUSY: return std::make_exception_ptr(DatabaseBusy());
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_FULL:
        return std::make_exception_ptr(cloud::CloudError(
            cloud::ErrorCode::Unavailable, QStringLiteral("The local database is unavailable (%1)").arg(detail)));
    // Constraint violations and SQL errors end here too, as Internal.
    default: return std::make_exception_ptr(cloud::CloudError(cloud::ErrorCode::Internal, detail));
    }
}

cloud::CloudError unavailable(const QString &what)
{
    return cloud::CloudError(cloud::ErrorCode::Unavailable,
                             QStringLiteral("The local database is unavailable (%1)").arg(what));
}

// Creates folder and the missing folders above it, each readable by its owner only.
bool makePrivateFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.exists())
        return info.isDir();
    const QString parent = info.absolutePath();
    // Parents come first: for /a/b/c with only /a present, /a/b is made, then c. The recursion
    // stops at an existing folder or at the root, which is its own parent.
    if (parent != info.absoluteFilePath() && !makePrivateFolder(parent))
        return false;
    // Another program may have created it meanwhile.
    return QDir().mkdir(info.absoluteFilePath(), kOwnerOnly | QFileDevice::ExeOwner) || QFileInfo(folder).isDir();
}

} // namespace

std::shared_ptr<SqliteDatabase> SqliteDatabase::connect(const QString &file, int flags)
{
    sqlite3 *db = nullptr;
    const QByteArray name = file.toUtf8();
    // With NOMUTEX, SQLite does not serialize calls on this connection: it may move between
    // threads, but two must never use it at the same time.
    const int rc = sqlite3_open_v2(name.constData(), &db, flags | SQLITE_OPEN_NOMUTEX, LogWriteBuffer::vfsName());
    if (rc != SQLITE_OK) {
        const std::exception_ptr error = errorFor(db, rc, "open");
        // SQLite usually hands out a handle even when opening fails, and it has to be closed. The
        // error is built before, since its message lives in that handle.
        sqlite3_close(db);
        std::rethrow_exception(error);
    }
    return std::shared_ptr<SqliteDatabase>(new SqliteDatabase(db, file));
}

std::shared_ptr<SqliteDatabase> SqliteDatabase::open(const QString &file)
{
    if (file == kMemory) {
        std::shared_ptr<SqliteDatabase> database = connect(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        database->exec("PRAGMA synchronous=FULL");
        database->exec("PRAGMA foreign_keys=ON");
        return database;
    }

    const QString folder = QFileInfo(file).absolutePath();
    // Held until this connection holds its lock on the file, which shows other programs that
    // the file is in use (see removeIfUnused()).
    const FolderLock lock(folder, FolderLock::Mode::Shared);
    QFile created(file);
    // NewOnly fails when the file exists, so this is true only if this very call created it. A
    // failure is not reported here; connect() then fails if there is no file to open.
    const bool createdFile = created.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly);
    created.close();
    // Without SQLITE_OPEN_CREATE: SQLite would create a file readable by everyone.
    std::shared_ptr<SqliteDatabase> database = connect(file, SQLITE_OPEN_READWRITE);
    database->m_createdFile = createdFile;
    database->applyBusyTimeout();
    // Reading the schema proves the file is a database before anything relies on it.
    database->exec("PRAGMA schema_version");
    database->exec("PRAGMA journal_mode=WAL");
    // The file remembers WAL mode, but synchronous and foreign_keys belong to the connection and
    // must be set on each open.
    database->exec("PRAGMA synchronous=FULL");
    database->exec("PRAGMA foreign_keys=ON");
    return database;
}

QStringList SqliteDatabase::quickCheck(int limit)
{
    const QByteArray sql = "PRAGMA quick_check(" + QByteArray::number(qMax(1, limit)) + ")";
    QStringList findings;
    try {
        Statement check = prepare(sql.constData());
        while (check.step())
            findings.append(check.text(0));
    } catch (const cloud::CloudError &error) {
        // A file too damaged for the check to run through.
        if (error.code() != cloud::ErrorCode::DataLoss)
            throw;
        // Findings read before the damage stopped the check stay in the list.
        findings.append(error.message());
    }
    // A sound file gives exactly one row, "ok".
    if (findings == QStringList{QStringLiteral("ok")})
        return {};
    return findings;
}

void SqliteDatabase::createFolderFor(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    if (file != kMemory && !makePrivateFolder(folder))
        throw unavailable(QStringLiteral("cannot create the folder %1").arg(folder));
}

bool SqliteDatabase::removeIfUnused(const QString &file, const std::function<bool(SqliteDatabase &)> &mayRemove)
{
    if (file == kMemory || !QFileInfo(file).isFile())
        return false;
    // No other program of ours is between opening the file and locking it.
    const FolderLock lock(QFileInfo(file).absolutePath(), FolderLock::Mode::Exclusive);
    if (!lock.isHeld())
        return false;
    try {
        const std::shared_ptr<SqliteDatabase> only = connect(file, SQLITE_OPEN_READWRITE);
        sqlite3_busy_timeout(only->m_db, 0);
        // The first read takes the file exclusively, which fails while any other connection has it
        // open: in WAL mode a connection holds a shared lock on its file from its first read on.
        only->exec("PRAGMA locking_mode=EXCLUSIVE");
        only->exec("BEGIN EXCLUSIVE");
        only->exec("SELECT count(*) FROM sqlite_master");
        // mayRemove runs inside the exclusive transaction, so what it reads cannot change before
        // it answers. The rollback undoes anything it wrote.
        const bool agreed = mayRemove(*only);
        only->exec("ROLLBACK");
        if (!agreed)
            return false;
    } catch (const cloud::CloudError &) {
        return false;
    }
    // The connection was closed at the end of the try block, while the folder lock is still held
    // and keeps other programs from opening the file during the removal.
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
    return !QFileInfo::exists(file);
}

SqliteDatabase::SqliteDatabase(sqlite3 *db, QString file)
    : m_db(db), m_file(std::move(file)), m_cache(std::make_unique<Cache>())
{}

SqliteDatabase::~SqliteDatabase()
{
    // Statements go first: sqlite3_close() refuses to close a connection that still has some.
    for (sqlite3_stmt *statement : std::as_const(m_cache->statements))
        sqlite3_finalize(statement);
    sqlite3_close(m_db);
}

void SqliteDatabase::fail(const char *what) const
{
    // Reads the connection's last error, so no other SQLite call may come between the failure and
    // this one.
    std::rethrow_exception(errorFor(m_db, sqlite3_extended_errcode(m_db), what));
}

void SqliteDatabase::applyBusyTimeout()
{
    sqlite3_busy_timeout(m_db, int((m_waiting == Waiting::InSqlite ? m_lockWait : kReadWait).count()));
}

void SqliteDatabase::setWaiting(Waiting waiting)
{
    m_waiting = waiting;
    applyBusyTimeout();
}

void SqliteDatabase::setLockWait(std::chrono::milliseconds wait)
{
    // With Waiting::OnEventLoop the value is only stored, and counts once the mode is InSqlite
    // again.
    m_lockWait = wait;
    applyBusyTimeout();
}

bool SqliteDatabase::writeLockIsFree()
{
    // The outermost begin() already took the write lock.
    if (m_depth > 0)
        return true;
    sqlite3_busy_timeout(m_db, 0);
    const int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    applyBusyTimeout();
    // Only a busy result means that the lock is taken. Other errors count as free, and the next
    // real transaction reports them.
    return (rc & 0xff) != SQLITE_BUSY;
}

quint64 SqliteDatabase::startWaiting()
{
    // Numbers rise from 0 and the list keeps their order: with 0 and 1 waiting, 1 becomes first
    // once 0 stops. A call that never stops would hold back those after it.
    m_waitingCalls.append(m_nextWaitingCall);
    return m_nextWaitingCall++;
}

void SqliteDatabase::stopWaiting(quint64 call)
{
    m_waitingCalls.removeOne(call);
}

void SqliteDatabase::exec(const char *sql)
{
    char *message = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
    sqlite3_free(message);
    if (rc != SQLITE_OK)
        fail(sql);
}

SqliteDatabase::Statement SqliteDatabase::prepare(const char *sql)
{
    // Looked up without copying the text: statements run once per index entry.
    if (const auto found = m_cache->statements.constFind(QByteArray::fromRawData(sql, qsizetype(std::strlen(sql))));
        found != m_cache->statements.constEnd())
        return Statement(this, *found);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        fail(sql);
    // The key is a deep copy, as the caller's text may not outlive the call. Two live Statements
    // with the same SQL would share one sqlite3_stmt, and with it their row and bindings.
    m_cache->statements.insert(QByteArray(sql), statement);
    return Statement(this, statement);
}

// Takes the write lock at the start, so a transaction cannot fail halfway when it turns from
// reading to writing. At depth 0 it runs BEGIN IMMEDIATE, deeper a savepoint; all share one name,
// as SQLite picks the innermost.
void SqliteDatabase::begin()
{
    if (m_depth == 0 && m_waiting == Waiting::OnEventLoop) {
        sqlite3_busy_timeout(m_db, 0);
        const int rc = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        const std::exception_ptr error = rc == SQLITE_OK ? nullptr : errorFor(m_db, rc, "BEGIN IMMEDIATE");
        applyBusyTimeout();
        if (error)
            std::rethrow_exception(error);
    } else {
        exec(m_depth == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT nested");
    }
    // Counted only after success: transaction() calls begin() outside its try block, so a failed
    // begin is not rolled back.
    ++m_depth;
}

void SqliteDatabase::commit()
{
    exec(m_depth == 1 ? "COMMIT" : "RELEASE nested");
    // If COMMIT throws, the depth stays as it was, and the rollback() that transaction() then runs
    // lowers it.
    --m_depth;
}

// Ignores SQLite's errors, because it runs while another exception is being handled and that one
// must reach the caller. SQLite may also have rolled back by itself already.
void SqliteDatabase::rollback()
{
    --m_depth;
    if (m_depth == 0) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        sqlite3_exec(m_db, "ROLLBACK TO nested", nullptr, nullptr, nullptr);
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so it is released as well.
        sqlite3_exec(m_db, "RELEASE nested", nullptr, nullptr, nullptr);
    }
}

SqliteDatabase::Statement::Statement(SqliteDatabase *owner, sqlite3_stmt *statement)
    : m_owner(owner), m_statement(statement)
{}

// Leaves the source empty, so that only one of the two resets the statement.
SqliteDatabase::Statement::Statement(Statement &&other) noexcept
    : m_owner(other.m_owner), m_statement(std::exchange(other.m_statement, nullptr))
{}

SqliteDatabase::Statement::~Statement()
{
    if (m_statement) {
        // Resetting also ends the read of a SELECT left before its last row, which would otherwise
        // keep its snapshot open.
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
}

SqliteDatabase::Statement &SqliteDatabase::Statement::bind(int index, std::nullopt_t)
{
    sqlite3_bind_null(m_statement, index);
    return *this;
}

SqliteDatabase::Statement &SqliteDatabase::Statement::bind(int index, qint64 value)
{
    sqlite3_bind_int64(m_statement, index, value);
    return *this;
}

SqliteDatabase::Statement &SqliteDatabase::Statement::bind(int index, double value)
{
    sqlite3_bind_double(m_statement, index, value);
    return *this;
}

SqliteDatabase::Statement &SqliteDatabase::Statement::bind(int index, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is gone when this returns.
    sqlite3_bind_text(m_statement, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}

SqliteDatabase::Statement &SqliteDatabase::Statement::bind(int index, const QByteArray &blob)
{
    // A zero-length blob must still bind as a blob, not as null.
    sqlite3_bind_blob(m_statement, index, blob.constData() ? blob.constData() : "", int(blob.size()), SQLITE_TRANSIENT);
    return *this;
}

bool SqliteDatabase::Statement::step()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_owner->fail(sqlite3_sql(m_statement));
}

void SqliteDatabase::Statement::run()
{
    while (step()) {}
}

bool SqliteDatabase::Statement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

qint64 SqliteDatabase::Statement::int64(int column) const
{
    // A null column reads as 0; isNull() tells the two apart.
    return sqlite3_column_int64(m_statement, column);
}

double SqliteDatabase::Statement::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

QString SqliteDatabase::Statement::text(int column) const
{
    // Fetched before the size: this call may convert the value to UTF-8, which changes its byte
    // count. A null column gives an empty string.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

QByteArray SqliteDatabase::Statement::blob(int column) const
{
    // SQLite returns a null pointer for a zero-length blob as for a null column, so both come out
    // empty.
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    return QByteArray(data, sqlite3_column_bytes(m_statement, column));
}

QByteArrayView SqliteDatabase::Statement::blobView(int column) const
{
    // Calling text() on the same column may convert the value and invalidate the view.
    const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
    return QByteArrayView(data, sqlite3_column_bytes(m_statement, column));
}

} // namespace embedded
