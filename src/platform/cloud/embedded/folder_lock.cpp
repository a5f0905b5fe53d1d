/*
 * Holds an advisory flock() on the folder's own descriptor from constructor to destructor.
 * Elsewhere than on Unix nothing is opened and the lock counts as held.
 */
#include "platform/cloud/embedded/folder_lock.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace embedded {

#ifdef Q_OS_UNIX

FolderLock::FolderLock(const QString &folder, Mode mode)
{
    m_descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_descriptor < 0)
        return;
    // flock() locks do not mix with the fcntl() locks SQLite takes on the files themselves.
    const int operation = mode == Mode::Shared ? LOCK_SH : LOCK_EX | LOCK_NB;
    int result = 0;
    // A signal can interrupt the shared wait, hence the retry; an exclusive request that meets
    // another holder fails with EWOULDBLOCK and leaves the loop.
    do {
        result = ::flock(m_descriptor, operation);
    } while (result != 0 && errno == EINTR);
    m_held = result == 0;
}

FolderLock::~FolderLock()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

#else

FolderLock::FolderLock(const QString &, Mode) : m_held(true) {}

FolderLock::~FolderLock() = default;

#endif

} // namespace embedded
