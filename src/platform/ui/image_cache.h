#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QUrl>

#include <optional>

namespace ui {

// Images by address (http, https, file, qrc), loaded once through the network module and kept
// in memory for every widget that shows them.
class ImageCache : public QObject
{
    Q_OBJECT
public:
    static ImageCache &shared();

    std::optional<QImage> cached(const QUrl &url) const;
    // Starts loading unless the image is cached or already on its way; `loaded` or `failed`
    // follows from the event loop.
    void load(const QUrl &url);
    void clear();

Q_SIGNALS:
    void loaded(const QUrl &url, const QImage &image);
    void failed(const QUrl &url);

private:
    explicit ImageCache(QObject *parent);
    void fail(const QUrl &url);

    QCache<QUrl, QImage> m_images;
    QSet<QUrl> m_pending;
};

} // namespace ui
