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
    static void paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &color);

    static QPixmap whatsappPixmap(const QColor &color, int size, qreal devicePixelRatio = 0);
    static QIcon whatsappIcon(const QColor &color, int size);
};
