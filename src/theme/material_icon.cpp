/*
 * Draws icon-font glyphs, either into pixmaps or straight onto a caller's painter. Pixmaps go
 * through render(), which looks in the application-wide QPixmapCache before drawing, while paint()
 * draws afresh at each call. The QIcon makers bundle two such pixmaps.
 */
#include "theme/material_icon.h"

#include "theme/app_fonts.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QRectF>

namespace {

constexpr char16_t kWhatsappGlyph = 0xF232;

// Drawn once per glyph, colour, size and ratio: pages ask for the same icons over and over.
QPixmap render(const QString &family, const QString &text, const QColor &color, int size, qreal ratio)
{
    // Resolved before the key is built, so a call with the default ratio of 0 shares its cache
    // entry with one that passes the screen's ratio.
    if (ratio <= 0)
        ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The colour goes in with its alpha, so a translucent icon never takes the entry of the opaque
    // one.
    const QString key = QStringLiteral("velora-icon:%1:%2:%3:%4:%5")
                            .arg(family, text, QString::number(color.rgba(), 16))
                            .arg(size)
                            .arg(ratio);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // Size 24 at ratio 2 makes 48 by 48 device pixels; with the ratio set on the pixmap, the
    // drawing below stays in logical units.
    pixmap = QPixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(family);
    font.setPixelSize(size);
    // Keeps Qt from taking a missing glyph from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, text);
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

} // namespace

QPixmap MaterialIcon::pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    return render(AppFonts::iconFamily(), name, color, size, devicePixelRatio);
}

QIcon MaterialIcon::icon(const QString &name, const QColor &color, int size)
{
    QIcon icon;
    // Both densities are given so that QIcon can choose by the screen.
    icon.addPixmap(pixmap(name, color, size, 1.0));
    icon.addPixmap(pixmap(name, color, size, 2.0));
    return icon;
}

void MaterialIcon::paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &color)
{
    painter.save();
    QFont font(AppFonts::iconFamily());
    // The shorter side sets the glyph's size: a 30 by 20 box gets a 20 pixel glyph, centred.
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
