#pragma once

#include "platform/cloud/embedded/sqlite_database.h"

#include <QFile>
#include <QString>

namespace test {

// Breaks the page of one of the file's indexes as a failing disk would: the file still opens and
// reads its schema, and SQLite's quick check finds the damage. No connection may be open on it.
inline bool damageAnIndexPage(const QString &file)
{
    qint64 page = 0;
    qint64 pageSize = 0;
    {
        const auto database = embedded::SqliteDatabase::open(file);
        {
            auto index = database->prepare("SELECT max(rootpage) FROM sqlite_master WHERE type = 'index'");
            if (!index.step())
                return false;
            page = index.int64(0);
        }
        {
            auto size = database->prepare("PRAGMA page_size");
            if (!size.step())
                return false;
            pageSize = size.int64(0);
        }
        database->exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    QFile bytes(file);
    if (page < 2 || !bytes.open(QIODevice::ReadWrite) || !bytes.seek((page - 1) * pageSize))
        return false;
    // Not a page type SQLite knows.
    return bytes.write("\x07\xff\xff\xff", 4) == 4;
}

} // namespace test
