#include "platform/cloud/embedded/log_write_buffer.h"

#include <cstdlib>
#include <cstring>
#include <sqlite3.h>

namespace embedded::LogWriteBuffer {

namespace {

// The default file system writes at most 128 kB at a time.
constexpr int kCapacity = 64 * 1024;
// A frame of the log starts with this header; its second big-endian word is nonzero only in
// a commit's last frame, the database's size in pages after it.
constexpr int kFrameHeaderSize = 24;

// A log file: the default file system's file, after this header, and the bytes waiting for it.
struct LogFile
{
    sqlite3_file base;
    sqlite3_file *file;
    char *buffer;
    int size;
    sqlite3_int64 start; // offset of buffer[0] in the file
    bool commitFrame; // the last write was a commit frame's header: its page ends the commit
};

sqlite3_vfs g_default;
sqlite3_vfs g_vfs;

int flush(LogFile *log)
{
    if (log->size == 0)
        return SQLITE_OK;
    const int size = log->size;
    log->size = 0; // a failed write fails its transaction, whose frames are then of no use
    return log->file->pMethods->xWrite(log->file, log->buffer, size, log->start);
}

int logClose(sqlite3_file *file)
{
    auto *log = reinterpret_cast<LogFile *>(file);
    const int flushed = flush(log);
    const int closed = log->file->pMethods->xClose(log->file);
    std::free(log->buffer);
    return flushed != SQLITE_OK ? flushed : closed;
}

int logRead(sqlite3_file *file, void *data, int amount, sqlite3_int64 offset)
{
    auto *log = reinterpret_cast<LogFile *>(file);
    if (const int rc = flush(log); rc != SQLITE_OK)
        return rc;
    return log->file->pMethods->xRead(log->file, data, amount, offset);
}

int logWrite(sqlite3_file *file, const void *data, int amount, sqlite3_int64 offset)
{
    auto *log = reinterpret_cast<LogFile *>(file);
    const bool endsCommit = log->commitFrame;
    const auto *bytes = static_cast<const unsigned char *>(data);
    log->commitFrame = amount == kFrameHeaderSize && (bytes[4] | bytes[5] | bytes[6] | bytes[7]) != 0;
    const bool follows = log->size > 0 && offset == log->start + log->size;
    if (!follows || log->size + amount > kCapacity) {
        if (const int rc = flush(log); rc != SQLITE_OK)
            return rc;
    }
    if (amount > kCapacity)
        return log->file->pMethods->xWrite(log->file, data, amount, offset);
    if (log->size == 0)
        log->start = offset;
    std::memcpy(log->buffer + log->size, data, size_t(amount));
    log->size += amount;
    return endsCommit ? flush(log) : SQLITE_OK;
}

int logTruncate(sqlite3_file *file, sqlite3_int64 size)
{
    auto *log = reinterpret_cast<LogFile *>(file);
    if (const int rc = flush(log); rc != SQLITE_OK)
        return rc;
    return log->file->pMethods->xTruncate(log->file, size);
}

int logSync(sqlite3_file *file, int flags)
{
    auto *log = reinterpret_cast<LogFile *>(file);
    if (const int rc = flush(log); rc != SQLITE_OK)
        return rc;
    return log->file->pMethods->xSync(log->file, flags);
}

int logFileSize(sqlite3_file *file, sqlite3_int64 *size)
{
    auto *log = reinterpret_cast<LogFile *>(file);
    if (const int rc = flush(log); rc != SQLITE_OK)
        return rc;
    return log->file->pMethods->xFileSize(log->file, size);
}

int logLock(sqlite3_file *file, int level)
{
    sqlite3_file *inner = reinterpret_cast<LogFile *>(file)->file;
    return inner->pMethods->xLock(inner, level);
}

int logUnlock(sqlite3_file *file, int level)
{
    sqlite3_file *inner = reinterpret_cast<LogFile *>(file)->file;
    return inner->pMethods->xUnlock(inner, level);
}

int logCheckReservedLock(sqlite3_file *file, int *reserved)
{
    sqlite3_file *inner = reinterpret_cast<LogFile *>(file)->file;
    return inner->pMethods->xCheckReservedLock(inner, reserved);
}

int logFileControl(sqlite3_file *file, int op, void *argument)
{
    auto *log = reinterpret_cast<LogFile *>(file);
    if (const int rc = flush(log); rc != SQLITE_OK)
        return rc;
    return log->file->pMethods->xFileControl(log->file, op, argument);
}

int logSectorSize(sqlite3_file *file)
{
    sqlite3_file *inner = reinterpret_cast<LogFile *>(file)->file;
    return inner->pMethods->xSectorSize(inner);
}

int logDeviceCharacteristics(sqlite3_file *file)
{
    sqlite3_file *inner = reinterpret_cast<LogFile *>(file)->file;
    return inner->pMethods->xDeviceCharacteristics(inner);
}

// Version 1: the log is never memory-mapped nor shared memory.
const sqlite3_io_methods kLogMethods = {
    1,
    logClose,
    logRead,
    logWrite,
    logTruncate,
    logSync,
    logFileSize,
    logLock,
    logUnlock,
    logCheckReservedLock,
    logFileControl,
    logSectorSize,
    logDeviceCharacteristics,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

constexpr int kFileOffset = int((sizeof(LogFile) + 15) / 16 * 16);

int open(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    // Every file but the log is the default file system's, in the memory SQLite gave.
    if (!(flags & SQLITE_OPEN_WAL))
        return g_default.xOpen(&g_default, name, file, flags, outFlags);
    auto *log = reinterpret_cast<LogFile *>(file);
    std::memset(log, 0, sizeof(LogFile));
    log->file = reinterpret_cast<sqlite3_file *>(reinterpret_cast<char *>(file) + kFileOffset);
    log->buffer = static_cast<char *>(std::malloc(kCapacity));
    if (!log->buffer)
        return SQLITE_NOMEM;
    const int rc = g_default.xOpen(&g_default, name, log->file, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (log->file->pMethods)
            log->file->pMethods->xClose(log->file);
        std::free(log->buffer);
        return rc;
    }
    log->base.pMethods = &kLogMethods;
    return SQLITE_OK;
}

} // namespace

const char *vfsName()
{
    static const char *const name = [] {
        g_default = *sqlite3_vfs_find(nullptr);
        // The default file system's functions, but for opening a file, which gets room for a log's buffer.
        g_vfs = g_default;
        g_vfs.zName = "velora-log-buffer";
        g_vfs.pNext = nullptr;
        g_vfs.szOsFile = kFileOffset + g_default.szOsFile;
        g_vfs.xOpen = open;
        sqlite3_vfs_register(&g_vfs, 0);
        return g_vfs.zName;
    }();
    return name;
}

} // namespace embedded::LogWriteBuffer
