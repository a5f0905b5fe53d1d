#include "theme/material_icon.h"

#include "theme/app_fonts.h"
#include "theme/prepared_images.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QRectF>

namespace {

constexpr char16_t kWhatsappGlyph = 0xF232;

QString cacheKey(const QString &family, const QString &text, const QColor &color, int size, qreal ratio)
{
    return QStringLiteral("velora-icon:%1:%2:%3:%4:%5")
        .arg(family, text, QString::number(color.rgba(), 16))
        .arg(size)
        .arg(ratio);
}

// Any thread may draw an icon into an image.
QImage draw(const QString &family, const QString &text, const QColor &color, int size, qreal ratio)
{
    QImage image(QSize(size, size) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(family);
    font.setPixelSize(size);
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, text);
    painter.end();
    return image;
}

qreal resolvedRatio(qreal ratio)
{
    if (ratio <= 0)
        return qApp ? qApp->devicePixelRatio() : 1.0;
    return ratio;
}

// Drawn once per glyph, colour, size and ratio: pages ask for the same icons over and over.
QPixmap render(const QString &family, const QString &text, const QColor &color, int size, qreal ratio)
{
    ratio = resolvedRatio(ratio);
    const QString key = cacheKey(family, text, color, size, ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    QImage image = PreparedImages::take(key);
    if (image.isNull())
        image = draw(family, text, color, size, ratio);
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

QPixmap MaterialIcon::pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    return render(AppFonts::iconFamily(), name, color, size, devicePixelRatio);
}

void MaterialIcon::prepare(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    const QString family = AppFonts::iconFamily();
    PreparedImages::put(cacheKey(family, name, color, size, devicePixelRatio),
                        draw(family, name, color, size, devicePixelRatio));
}

QIcon MaterialIcon::icon(const QString &name, const QColor &color, int size)
{
    QIcon icon;
    icon.addPixmap(pixmap(name, color, size, 1.0));
    icon.addPixmap(pixmap(name, color, size, 2.0));
    return icon;
}

void MaterialIcon::paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &color)
{
    painter.save();
    QFont font(AppFonts::iconFamily());
    font.setPixelSize(qRound(qMin(box.width(), box.height())));
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(box, Qt::AlignCenter, name);
    painter.restore();
}

QPixmap MaterialIcon::whatsappPixmap(const QColor &color, int size, qreal devicePixelRatio)
{
    return render(AppFonts::brandIconFamily(), QString(QChar(kWhatsappGlyph)), color, size, devicePixelRatio);
}

QIcon MaterialIcon::whatsappIcon(const QColor &color, int size)
{
    QIcon icon;
    icon.addPixmap(whatsappPixmap(color, size, 1.0));
    icon.addPixmap(whatsappPixmap(color, size, 2.0));
    return icon;
}
