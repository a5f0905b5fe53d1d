#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

class QPainter;
class QRectF;

// Icons drawn from the Material Icons font, by ligature name ("close") or by code point
// (QChar(0xE5CD)), and the WhatsApp logo from the brand-icon font.
class MaterialIcon
{
public:
    static QPixmap pixmap(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 0);
    static QIcon icon(const QString &name, const QColor &color, int size);
    // Draws the icon now, on any thread once the fonts are in, for pixmap() to take up later on
    // the interface thread at that ratio (icon() asks for ratios 1 and 2).
    static void prepare(const QString &name, const QColor &color, int size, qreal devicePixelRatio);
    static void paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &color);

    static QPixmap whatsappPixmap(const QColor &color, int size, qreal devicePixelRatio = 0);
    static QIcon whatsappIcon(const QColor &color, int size);
};
