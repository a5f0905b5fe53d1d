#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

namespace embedded {

// SQLite's quick check of a database file, which reads the whole file, run on a thread of its
// own while the program goes on. From start() on, the check holds the file's write lock, so
// that nothing is written into a damaged file meanwhile: writers wait as for another program's
// write. The lock is let go once the file is found sound, and kept until the program ends when
// it is not.
class StoreCheck
{
public:
    // What SQLite's quick check finds wrong with the file (see SqliteDatabase::quickCheck());
    // empty when nothing. Throws CloudError when the file cannot be opened or its write lock
    // stays taken by another program for longer than SqliteDatabase::lockWait().
    static QFuture<QStringList> start(const QString &file);
};

} // namespace embedded
