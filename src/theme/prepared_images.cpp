/*
 * Keeps images by key in one mutex-guarded hash, which the painting thread fills and the interface
 * thread empties.
 */
#include "theme/prepared_images.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Store
{
    QMutex mutex;
    QHash<QString, QImage> images;
};

Store &store()
{
    static Store instance;
    return instance;
}

} // namespace

void PreparedImages::put(const QString &key, QImage image)
{
    Store &shared = store();
    const QMutexLocker lock(&shared.mutex);
    // A second image under the same key replaces one not yet taken.
    shared.images.insert(key, std::move(image));
}

QImage PreparedImages::take(const QString &key)
{
    Store &shared = store();
    const QMutexLocker lock(&shared.mutex);
    return shared.images.take(key);
}
