#pragma once

#include <QWidget>

class QLabel;

namespace ui {
class NetworkImage;
}

// One salon photo, 220 by 160 with rounded corners; a pale box with a broken-image sign
// when it cannot be loaded.
class PhotoTile : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kSize{220, 160};

    PhotoTile(const QString &address, QWidget *parent = nullptr);

    ui::NetworkImage *image() const { return m_image; }
    bool isBroken() const;

private:
    ui::NetworkImage *m_image;
    QLabel *m_broken;
};
