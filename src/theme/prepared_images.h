#pragma once

#include <QImage>
#include <QString>

// Images drawn ahead of need on another thread (an image can be painted on any thread, a pixmap
// only on the interface thread), each handed over once to the interface thread, which turns it
// into a pixmap instead of drawing it there.
class PreparedImages
{
public:
    static void put(const QString &key, QImage image);
    // The image put under key, which leaves the store; a null image when there is none (yet).
    static QImage take(const QString &key);
};
