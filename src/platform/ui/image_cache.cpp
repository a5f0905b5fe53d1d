/*
 * Loads images through the network module and keeps the decoded results in a cache limited by
 * memory. An address goes into m_pending when loading starts and leaves it just before loaded or
 * failed is emitted, so requests made meanwhile share one transfer and a slot may ask again at
 * once. Failures are not remembered: a later load() tries anew.
 */
#include "platform/ui/image_cache.h"

#include "platform/http/network_module.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QTimer>
#include <stdexcept>

namespace ui {

namespace {

// The cache counts cost in kilobytes, so this is 96 MiB of pixels; a 1600 by 1200 image at four
// bytes per pixel costs 7500.
constexpr int kCacheKilobytes = 96 * 1024;
constexpr int kTransferTimeoutMs = 30000;
constexpr int kMaxSide = 1600;

bool isLoadable(const QUrl &url)
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                                     QStringLiteral("qrc")};
    return url.isValid() && schemes.contains(url.scheme().toLower());
}

} // namespace

ImageCache &ImageCache::shared()
{
    static QPointer<ImageCache> instance;
    // The application object owns the cache and deletes it; the QPointer notices, and a later call
    // makes a new one.
    if (!instance)
        instance = new ImageCache(QCoreApplication::instance());
    return *instance;
}

ImageCache::ImageCache(QObject *parent) : QObject(parent), m_images(kCacheKilobytes) {}

std::optional<QImage> ImageCache::cached(const QUrl &url) const
{
    if (const QImage *image = m_images.object(url))
        return *image;
    return std::nullopt;
}

void ImageCache::clear()
{
    m_images.clear();
}

void ImageCache::fail(const QUrl &url)
{
    m_pending.remove(url);
    Q_EMIT failed(url);
}

void ImageCache::load(const QUrl &url)
{
    if (m_images.contains(url) || m_pending.contains(url))
        return;
    m_pending.insert(url);
    if (!isLoadable(url)) {
        // Deferred so that the signal never arrives inside load(), before the caller has finished
        // its own setup.
        QTimer::singleShot(0, this, [this, url] { fail(url); });
        return;
    }
    const http::NetworkModule *network = nullptr;
    try {
        network = &http::NetworkModule::instance();
    } catch (const std::runtime_error &) {
        QTimer::singleShot(0, this, [this, url] { fail(url); });
        return;
    }
    network->download(url, kTransferTimeoutMs, this, [this, url](std::optional<QByteArray> body) {
        if (!body) {
            fail(url);
            return;
        }
        QBuffer data(&*body);
        QImageReader reader(&data);
        reader.setAutoTransform(true);
        // Photos are shown as avatars and thumbnails: a camera-sized original would only
        // crowd the cache.
        const QSize original = reader.size();
        // Scaled while decoding, keeping the proportions: 4000 by 3000 becomes 1600 by 1200.
        // Smaller images keep their size.
        if (original.isValid() && (original.width() > kMaxSide || original.height() > kMaxSide))
            reader.setScaledSize(original.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (image.isNull()) {
            fail(url);
            return;
        }
        m_pending.remove(url);
        // QCache takes ownership and may drop older images to make room. The cost is at least 1,
        // so that images under a kilobyte count too.
        m_images.insert(url, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
        Q_EMIT loaded(url, image);
    });
}

} // namespace ui
