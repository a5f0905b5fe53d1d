#include "platform/ui/image_cache.h"

#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace ui {

namespace {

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
    if (!instance)
        instance = new ImageCache(QCoreApplication::instance());
    return *instance;
}

ImageCache::ImageCache(QObject *parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this)), m_images(kCacheKilobytes)
{}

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
        QTimer::singleShot(0, this, [this, url] { fail(url); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, url] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            fail(url);
            return;
        }
        QImageReader reader(reply);
        reader.setAutoTransform(true);
        // Photos are shown as avatars and thumbnails: a camera-sized original would only
        // crowd the cache.
        const QSize original = reader.size();
        if (original.isValid() && (original.width() > kMaxSide || original.height() > kMaxSide))
            reader.setScaledSize(original.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (image.isNull()) {
            fail(url);
            return;
        }
        m_pending.remove(url);
        m_images.insert(url, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
        Q_EMIT loaded(url, image);
    });
}

} // namespace ui
