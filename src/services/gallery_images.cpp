/*
 * Walks option steps down to their gallery items to collect picture addresses, works out which
 * ones an edit dropped, and deletes files. released compares what ofService finds in two states of
 * the services, and ofService relies on inSteps. Stored data of an unexpected type is skipped at
 * each level instead of failing the walk.
 */
#include "services/gallery_images.h"

#include "platform/storage/storage.h"

#include <QSet>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// Treats a stored null like an absent key, so that callers have a single case to test.
const Value *present(const ValueMap &map, const QString &key)
{
    const Value *value = map.find(key);
    return value && !value->isNull() ? value : nullptr;
}

void appendAddress(QStringList &urls, const ValueMap &item, const QString &key)
{
    const Value *address = present(item, key);
    if (address && address->type() == Value::Type::String && !address->toString().isEmpty())
        urls.append(address->toString());
}

// The arguments are taken by value because the coroutine runs on after remove has returned.
// Catching everything here keeps one failed deletion from reaching the others.
QCoro::Task<void> removeQuietly(storage::Storage store, QString url)
{
    try {
        co_await store.removeByUrl(url);
    } catch (...) {}
}

} // namespace

// Addresses come in stored order and repeats are kept: a url equal to its thumbnailUrl is listed
// twice.
QStringList GalleryImages::inSteps(const ValueList &steps)
{
    QStringList urls;
    for (const Value &step : steps) {
        if (step.type() != Value::Type::Map)
            continue;
        const Value *choices = present(step.toMap(), QStringLiteral("choices"));
        if (!choices || choices->type() != Value::Type::Array)
            continue;
        for (const Value &choice : choices->toList()) {
            if (choice.type() != Value::Type::Map)
                continue;
            // A choice whose isGallery is not true adds nothing, even when it still has
            // galleryItems.
            const Value *gallery = present(choice.toMap(), QStringLiteral("isGallery"));
            const Value *items = present(choice.toMap(), QStringLiteral("galleryItems"));
            if (!gallery || *gallery != Value(true) || !items || items->type() != Value::Type::Array)
                continue;
            for (const Value &item : items->toList()) {
                if (item.type() != Value::Type::Map)
                    continue;
                appendAddress(urls, item.toMap(), QStringLiteral("url"));
                appendAddress(urls, item.toMap(), QStringLiteral("thumbnailUrl"));
            }
        }
    }
    return urls;
}

QStringList GalleryImages::ofService(const ValueMap &entry)
{
    const Value *options = present(entry, QStringLiteral("options"));
    if (!options || options->type() != Value::Type::Array)
        return {};
    return inSteps(options->toList());
}

QStringList GalleryImages::released(const QList<ValueMap> &before, const QList<ValueMap> &after)
{
    // Gathered over all entries first, so a picture moved from one service to another is not
    // released. With x, y before in one entry and y, z in another, and only z after, the result is
    // x, y, with y listed once.
    QSet<QString> kept;
    for (const ValueMap &entry : after) {
        for (const QString &url : ofService(entry))
            kept.insert(url);
    }
    QStringList gone;
    for (const ValueMap &entry : before) {
        for (const QString &url : ofService(entry)) {
            if (!kept.contains(url) && !gone.contains(url))
                gone.append(url);
        }
    }
    return gone;
}

void GalleryImages::remove(const QStringList &urls)
{
    if (urls.isEmpty() || !storage::Storage::hasDefaultBackend())
        return;
    const storage::Storage store = storage::Storage::instance();
    // Each address gets its own task, and the returned tasks are dropped without being awaited.
    for (const QString &url : urls)
        removeQuietly(store, url);
}
