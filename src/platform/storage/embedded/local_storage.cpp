/*
 * Keeps object contents as files under m_root, using blocking file calls. The public coroutines
 * yield once to the event loop and then run the matching private method, whose StorageError
 * reaches whoever awaits the task. Object paths pass through fileOf() before their folder is read
 * or changed, and contentFiles() decides which files in it count as content. The only state is
 * m_root, which create() makes canonical so that the containment checks can compare it with other
 * canonical paths.
 */
#include "platform/storage/embedded/local_storage.h"

#include "platform/cloud/cloud_error.h"
#include "platform/storage/object_path_check.h"
#include "platform/storage/storage_error.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QUuid>
#include <chrono>

namespace embedded {

namespace {

using storage::StorageError;

const QString kInvalidArgument = QStringLiteral("invalid-argument");

#ifdef Q_OS_WIN
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kPathCase = Qt::CaseSensitive;
#endif

StorageError notFound(const QString &objectPath)
{
    return StorageError(QStringLiteral("object-not-found"), QStringLiteral("No object at \"%1\"").arg(objectPath));
}

StorageError foreignUrl(const QString &url)
{
    return StorageError(QStringLiteral("invalid-url"),
                        QStringLiteral("Not an address of this store: %1").arg(cloud::quoted(url)));
}

QString newToken()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The round trip accepts only the exact spelling newToken() produces: a UUID in braces or in
// capitals parses but prints differently, so it is refused. Text that is no UUID gives a null one.
// QSaveFile's temporary files have longer names and so never count as content.
bool isToken(const QString &name)
{
    const QUuid uuid = QUuid::fromString(name);
    return !uuid.isNull() && uuid.toString(QUuid::WithoutBraces) == name;
}

} // namespace

QString LocalStorage::defaultRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/storage");
}

std::shared_ptr<LocalStorage> LocalStorage::create(const QString &root)
{
    if (!QDir().mkpath(root))
        throw StorageError(QStringLiteral("unknown"), QStringLiteral("Cannot create the storage folder %1").arg(root));
    // Empty when the path cannot be resolved.
    const QString canonical = QFileInfo(root).canonicalFilePath();
    if (canonical.isEmpty())
        throw StorageError(QStringLiteral("unknown"), QStringLiteral("Cannot open the storage folder %1").arg(root));
    // The constructor is private, so make_shared cannot be used; the object must still be owned by
    // a shared_ptr, or shared_from_this() would throw in the coroutines.
    return std::shared_ptr<LocalStorage>(new LocalStorage(canonical));
}

LocalStorage::LocalStorage(QString root) : m_root(std::move(root)) {}

// Each call first returns to the event loop, as a network call would.

QCoro::Task<QString> LocalStorage::putFile(QString objectPath, QString localFile)
{
    // Held in the coroutine frame, so the store outlives the suspension even if the caller drops
    // its last reference. The arguments are taken by value for the same reason.
    const auto self = shared_from_this();
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return store(objectPath, localFile);
}

QCoro::Task<QString> LocalStorage::downloadUrl(QString objectPath)
{
    const auto self = shared_from_this();
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return existingObjectUrl(objectPath);
}

QCoro::Task<void> LocalStorage::remove(QString objectPath)
{
    const auto self = shared_from_this();
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    erase(objectPath);
}

QCoro::Task<void> LocalStorage::removeByUrl(QString url)
{
    const auto self = shared_from_this();
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    eraseByUrl(url);
}

// Replaces the content without a gap: with token A in the folder, previous is [A], B is committed
// next to it, and only then is A removed. A failure before the commit leaves A in place and its
// address valid.
QString LocalStorage::store(const QString &objectPath, const QString &localFile) const
{
    const QString folder = fileOf(objectPath);
    QFile source(localFile);
    // Opened before any folder is made, so an unreadable source leaves the store unchanged.
    if (!source.open(QIODevice::ReadOnly))
        throw StorageError(kInvalidArgument,
                           QStringLiteral("Cannot read the file %1: %2").arg(localFile, source.errorString()));
    // Happens when the last segment is a token: with an object "a" stored as a/T, the object path
    // "a/T" falls on that content file, which cannot also be a folder.
    if (QFileInfo(folder).exists() && !QFileInfo(folder).isDir())
        storage::refuseObjectPath(objectPath, QStringLiteral("taken by the content of another object"));
    if (!QDir().mkpath(folder))
        throw StorageError(QStringLiteral("unknown"),
                           QStringLiteral("Cannot create the folder of \"%1\"").arg(objectPath));
    fileOf(objectPath); // the folders just made must still lie inside the root
    const QStringList previous = contentFiles(folder);

    // Written beside the target and renamed into place: a reader never sees half a file.
    const QString target = folder + QLatin1Char('/') + newToken();
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw StorageError(QStringLiteral("unknown"),
                           QStringLiteral("Cannot write \"%1\": %2").arg(objectPath, out.errorString()));
    QByteArray chunk;
    // Reads 65536 bytes at a time. After a short write the loop just stops, since QSaveFile
    // remembers the write error and commit() then fails.
    while (!(chunk = source.read(1 << 16)).isEmpty()) {
        if (out.write(chunk) != chunk.size())
            break;
    }
    // An empty chunk means either the end of the file or a read error; without this test a
    // truncated copy would be committed.
    if (source.error() != QFileDevice::NoError) {
        out.cancelWriting();
        throw StorageError(QStringLiteral("unknown"),
                           QStringLiteral("Cannot read the file %1: %2").arg(localFile, source.errorString()));
    }
    if (!out.commit())
        throw StorageError(QStringLiteral("unknown"),
                           QStringLiteral("Cannot write \"%1\": %2").arg(objectPath, out.errorString()));
    for (const QString &file : previous)
        QFile::remove(file);
    return urlOf(target);
}

QString LocalStorage::existingObjectUrl(const QString &objectPath) const
{
    const QStringList files = contentFiles(fileOf(objectPath));
    if (files.isEmpty())
        throw notFound(objectPath);
    return urlOf(files.first());
}

void LocalStorage::erase(const QString &objectPath) const
{
    const QString folder = fileOf(objectPath);
    const QStringList files = contentFiles(folder);
    if (files.isEmpty())
        throw notFound(objectPath);
    // Older leftovers go too, otherwise one of them would become the object's content again.
    for (const QString &file : files) {
        QFile content(file);
        if (!content.remove())
            throw StorageError(QStringLiteral("unknown"),
                               QStringLiteral("Cannot delete \"%1\": %2").arg(objectPath, content.errorString()));
    }
    QDir().rmdir(folder); // kept when it also holds the folders of deeper objects
}

void LocalStorage::eraseByUrl(const QString &url) const
{
    const QUrl parsed(url, QUrl::StrictMode);
    const bool localHost = parsed.host().isEmpty() || parsed.host() == QLatin1String("localhost");
    if (!parsed.isValid() || !parsed.isLocalFile() || !localHost || parsed.hasQuery() || parsed.hasFragment())
        throw foreignUrl(url);
    const QString file = parsed.toLocalFile();
    const QString prefix = m_root + QLatin1Char('/');
    if (!file.startsWith(prefix, kPathCase))
        throw foreignUrl(url);
    const QString relative = file.mid(prefix.size());
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    const QString objectPath = relative.left(slash);
    const QString token = relative.mid(slash + 1);
    // Called for its checks alone: the path comes from the URL and may hold ".." segments, which
    // are refused here as invalid-argument before the token is looked at.
    fileOf(objectPath);
    if (!isToken(token))
        throw foreignUrl(url);
    // As on the cloud, an earlier upload's address still names the object, whatever its token.
    erase(objectPath);
}

// Creates nothing, and accepts paths that do not exist yet. For "a/b/c" with only the folder a
// present, the loop tries a/b/c and a/b, then resolves a and stops there. If nothing below the
// root exists, it ends at the root's own length.
QString LocalStorage::fileOf(const QString &objectPath) const
{
    storage::checkObjectPath(objectPath);
    const QString file = m_root + QLatin1Char('/') + objectPath;
    // The deepest part of the path that exists decides where the rest would be created.
    QString existing = file;
    while (existing.size() > m_root.size()) {
        const QFileInfo info(existing);
        // exists() follows links and is false for a dangling one, so isSymLink() is needed to stop
        // at it.
        if (info.isSymLink() || info.exists()) {
            const QString canonical = info.canonicalFilePath(); // empty for a dangling link
            if (canonical.isEmpty() || !isInside(canonical))
                storage::refuseObjectPath(objectPath, QStringLiteral("outside the storage folder"));
            break;
        }
        existing.truncate(existing.lastIndexOf(QLatin1Char('/')));
    }
    return file;
}

// A missing folder gives an empty list, which callers take as "no such object". Subfolders belong
// to deeper objects and are left out.
QStringList LocalStorage::contentFiles(const QString &folder)
{
    QStringList files;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden, QDir::Time);
    for (const QFileInfo &entry : entries) {
        if (isToken(entry.fileName()))
            files << entry.absoluteFilePath();
    }
    return files;
}

QString LocalStorage::urlOf(const QString &file) const
{
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
}

// The added slash keeps siblings out: /data/storage2 is not inside /data/storage.
bool LocalStorage::isInside(const QString &canonicalPath) const
{
    return canonicalPath.compare(m_root, kPathCase) == 0
        || canonicalPath.startsWith(m_root + QLatin1Char('/'), kPathCase);
}

} // namespace embedded
