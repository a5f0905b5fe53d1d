#pragma once

#include <QString>

namespace embedded {

// A lock on the folder of database files, between the programs that open and remove them: a
// connection being opened holds it shared until it holds SQLite's own lock on its file, a removal
// holds it exclusively. So a file is never removed between another program's opening it and
// that program's first read, when nothing yet shows that it has the file open.
// Where the system offers no such lock, isHeld() is true and the lock does nothing: Windows
// refuses to delete a file that a program has open.
class FolderLock
{
public:
    enum class Mode { Shared, Exclusive };

    // Shared waits for a removal to end; Exclusive does not wait (isHeld() is then false).
    FolderLock(const QString &folder, Mode mode);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    bool isHeld() const { return m_held; }

private:
    int m_descriptor = -1;
    bool m_held = false;
};

} // namespace embedded
