#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace ui {
class NetworkImage;
}

// A team member's round photo, or the initials of the name on a pale disc.
class MemberAvatar : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb kDefaultBackground = 0xFFE4EFE0;
    static constexpr QRgb kInitialsColor = 0xFF446838;

    MemberAvatar(const QString &name, std::optional<QString> photoUrl, int radius,
                 std::optional<QColor> backgroundColor = std::nullopt, QWidget *parent = nullptr);

    // The first characters of the first two words, upper-cased; "?" for a blank name.
    static QString initialsOf(const QString &name);
    // What the disc shows as text: the initials, or nothing while a photo address is set.
    QString shownText() const;
    ui::NetworkImage *photo() const { return m_photo; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QColor m_background;
    int m_radius;
    ui::NetworkImage *m_photo = nullptr;
};
