/*
 * Stacks a sign for broken images over a network image of the same fixed size. The sign follows
 * the image's status signal and is set once by hand after the address, which also covers an empty
 * one.
 */
#include "screens/salon/photo_tile.h"

#include "platform/ui/network_image.h"
#include "theme/material_icon.h"

#include <QLabel>

namespace {

constexpr QRgb kPaleGrey = 0xFFEEF2F6;
constexpr QRgb kIconGrey = 0xFF94A3B8;
constexpr qreal kRadius = 12;

} // namespace

PhotoTile::PhotoTile(const QString &address, QWidget *parent)
    : QWidget(parent), m_image(new ui::NetworkImage(this)), m_broken(new QLabel(this))
{
    setObjectName(QStringLiteral("salonPhoto"));
    setFixedSize(kSize);
    // Setting the geometry once is enough, as the tile's size is fixed. The sign, created after
    // the image, lies above it.
    m_image->setGeometry(rect());
    m_image->setCornerRadius(kRadius);
    m_image->setFallbackColor(QColor::fromRgba(kPaleGrey));
    m_broken->setObjectName(QStringLiteral("salonPhotoBroken"));
    m_broken->setGeometry(rect());
    m_broken->setAlignment(Qt::AlignCenter);
    m_broken->setPixmap(MaterialIcon::pixmap(QStringLiteral("broken_image"), QColor::fromRgba(kIconGrey), 36));
    m_broken->hide();
    // Connected before the address is set, so that an immediate failure is not missed.
    connect(m_image, &ui::NetworkImage::statusChanged, this, [this](ui::NetworkImage::Status status) {
        m_broken->setVisible(status == ui::NetworkImage::Status::Failed);
    });
    m_image->setUrl(address);
    m_broken->setVisible(isBroken());
}

bool PhotoTile::isBroken() const
{
    // An empty address counts as broken whatever the status says.
    return m_image->status() == ui::NetworkImage::Status::Failed || m_image->url().isEmpty();
}
