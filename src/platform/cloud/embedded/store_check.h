#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

namespace embedded {

// SQLite's quick check of a database file, which reads the whole file, run on a thread of its
// own while the program goes on. From start() on, the check holds the file's write lock, so
// that nothing is written into a damaged file meanwhile: writers wait as for another program's
// write. The lock is let go once the file is found sound, and kept until the program ends when
// it is not. While another program writes the file, the lock is taken on the check's thread
// once it is free, and writers of this program may come first.
class StoreCheck
{
public:
    // What SQLite's quick check finds wrong with the file (see SqliteDatabase::quickCheck());
    // empty when nothing. Throws CloudError when the file cannot be opened.
    static QFuture<QStringList> start(const QString &file);
};

} // namespace embedded
