/*
 * Shows the image of one address and follows it through the states Empty, Loading, Loaded and
 * Failed. setUrl() takes the image from the shared cache or starts a load, whose answer arrives by
 * signal. Painting draws the fallback shape first and, once loaded, a scaled copy that is kept
 * between paints.
 */
#include "platform/ui/network_image.h"

#include "platform/ui/image_cache.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

NetworkImage::NetworkImage(QWidget *parent) : QWidget(parent), m_fallback(0xFFE2E8F0)
{
    setObjectName(QStringLiteral("networkImage"));
    ImageCache &cache = ImageCache::shared();
    connect(&cache, &ImageCache::loaded, this, &NetworkImage::onLoaded);
    connect(&cache, &ImageCache::failed, this, &NetworkImage::onFailed);
}

void NetworkImage::setUrl(const QString &address)
{
    const QUrl url(address);
    // The same address does nothing, even after a failure; setting an empty address first allows a
    // new attempt.
    if (url == m_url && m_status != Status::Empty)
        return;
    m_url = url;
    m_image = QImage();
    // The scaled copy is tested by size only, so it must be dropped whenever the image changes.
    m_scaled = QPixmap();
    if (address.isEmpty()) {
        setStatus(Status::Empty);
    } else if (const auto image = ImageCache::shared().cached(url)) {
        m_image = *image;
        setStatus(Status::Loaded);
    } else {
        // Before load(), because onLoaded() and onFailed() ignore answers unless the status is
        // Loading.
        setStatus(Status::Loading);
        ImageCache::shared().load(url);
    }
    update();
}

void NetworkImage::setRound(bool round)
{
    m_round = round;
    update();
}

void NetworkImage::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void NetworkImage::setFallbackColor(const QColor &color)
{
    m_fallback = color;
    update();
}

void NetworkImage::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged(status);
}

void NetworkImage::onLoaded(const QUrl &url, const QImage &image)
{
    // The shared cache signals every widget about every address. This also drops a late answer for
    // an address replaced in the meantime.
    if (m_status != Status::Loading || url != m_url)
        return;
    // Stored before the status changes, so that slots of statusChanged find the image in place.
    m_image = image;
    m_scaled = QPixmap();
    setStatus(Status::Loaded);
    update();
}

void NetworkImage::onFailed(const QUrl &url)
{
    if (m_status != Status::Loading || url != m_url)
        return;
    setStatus(Status::Failed);
    update();
}

void NetworkImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF box = rect();
    if (m_round) {
        // The circle takes the shorter side and is centred: in a widget of 100 by 60 it is 60
        // across and starts at x 20.
        const qreal side = qMin(box.width(), box.height());
        box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    }
    QPainterPath clip;
    if (m_round)
        clip.addEllipse(box);
    else
        clip.addRoundedRect(box, m_cornerRadius, m_cornerRadius);
    painter.fillPath(clip, m_fallback);
    if (m_status != Status::Loaded || m_image.isNull())
        return;

    const qreal ratio = devicePixelRatioF();
    // In device pixels, as QPixmap::size() is too: a 40 pixel box at ratio 2 needs 80. Moving to a
    // screen with another ratio therefore rescales.
    const QSize target = (box.size() * ratio).toSize();
    if (m_scaled.isNull() || m_scaled.size() != target) {
        // Cover: fill the box, crop the overflow evenly.
        const QImage covered = m_image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // A 400 by 200 image for an 80 by 80 target becomes 160 by 80, and 40 pixels are cut from
        // each side.
        const QRect crop((covered.width() - target.width()) / 2, (covered.height() - target.height()) / 2,
                         target.width(), target.height());
        m_scaled = QPixmap::fromImage(covered.copy(crop));
        // Makes the 80 pixel copy draw at 40 logical pixels again.
        m_scaled.setDevicePixelRatio(ratio);
    }
    painter.setClipPath(clip);
    painter.drawPixmap(box.topLeft(), m_scaled);
}

} // namespace ui
