/*
 * Builds the pages' buttons and choice chips, with their colours written into a style sheet on
 * each button. The three button functions share one helper that makes the bare button with its
 * name, cursor and optional icon, then add their own rules for the normal, hover and disabled
 * states. The chip hands its two colour sets to the chip class instead and repaints its icon
 * itself when it is toggled.
 */
#include "widgets/styled_buttons.h"

#include "platform/ui/choice_chip.h"
#include "theme/material_icon.h"
#include "theme/page_colors.h"

#include <QColor>
#include <QPushButton>

namespace {

// Writes a colour as style sheet text with the alpha on the 0 to 255 scale: 0xFF1E293B with alpha
// 20 becomes "rgba(30,41,59,20)".
QString css(QColor color, int alpha = 255)
{
    // The argument replaces the colour's own alpha, so a translucent QRgb comes out opaque unless
    // a caller passes an alpha.
    color.setAlpha(alpha);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

QPushButton *button(const QString &objectName, QWidget *parent, const QString &icon, const QColor &iconColor)
{
    auto *result = new QPushButton(parent);
    result->setObjectName(objectName);
    result->setCursor(Qt::PointingHandCursor);
    // Without a name the button keeps no icon at all; textButton relies on this by passing an
    // empty string.
    if (!icon.isEmpty()) {
        result->setIcon(MaterialIcon::icon(icon, iconColor, 18));
        result->setIconSize(QSize(18, 18));
    }
    return result;
}

} // namespace

QPushButton *filledButton(const QString &objectName, QRgb fill, QWidget *parent, const QString &icon)
{
    QPushButton *result = button(objectName, parent, icon, Qt::white);
    const QColor color = QColor::fromRgba(fill);
    // Hover raises the colour's brightness to 112 percent and pressed divides it by 1.1, so a
    // black fill looks the same in all three states. Disabled keeps the hue at alpha 110.
    result->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:pressed { background: %3; }"
                                         "QPushButton:disabled { background: %4; color: rgba(255,255,255,200); }")
                              .arg(css(color), css(color.lighter(112)), css(color.darker(110)), css(color, 110)));
    return result;
}

QPushButton *outlinedButton(const QString &objectName, QRgb color, QWidget *parent, const QString &icon)
{
    const QColor tone = QColor::fromRgba(color);
    QPushButton *result = button(objectName, parent, icon, tone);
    result->setProperty("variant", QStringLiteral("outlined"));
    // One argument fills both places of %1, and likewise %3, so text and border cannot drift
    // apart.
    result->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px solid %1; background: transparent; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:disabled { color: %3; border-color: %3; }")
                              .arg(css(tone), css(tone, 20), css(tone, 110)));
    return result;
}

QPushButton *textButton(const QString &objectName, QRgb color, QWidget *parent)
{
    const QColor tone = QColor::fromRgba(color);
    QPushButton *result = button(objectName, parent, QString(), tone);
    result->setProperty("variant", QStringLiteral("text"));
    result->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; }"
                                         "QPushButton:hover { background: %2; }"
                                         "QPushButton:disabled { color: %3; }")
                              .arg(css(tone), css(tone, 20), css(tone, 110)));
    return result;
}

ui::ChoiceChip *accentChip(const QString &objectName, QWidget *parent, const QString &icon)
{
    auto *chip = new ui::ChoiceChip(QString(), parent);
    chip->setObjectName(objectName);
    chip->setColors({QColor::fromRgba(PageColors::kAccent), QColor::fromRgba(PageColors::kAccent), Qt::white},
                    {Qt::white, QColor::fromRgba(PageColors::kBorder), QColor::fromRgba(PageColors::kText)});
    if (!icon.isEmpty()) {
        // The chip and the icon name are captured by value because the lambda outlives this call.
        const auto paintIcon = [chip, icon](bool checked) {
            chip->setIcon(
                MaterialIcon::icon(icon, checked ? QColor(Qt::white) : QColor::fromRgba(PageColors::kText), 18));
        };
        // toggled reports changes only, so the unselected icon has to be painted once by hand.
        paintIcon(false);
        // The chip is also the context object, so the connection ends with it and the captured
        // pointer is not used afterwards.
        QObject::connect(chip, &QAbstractButton::toggled, chip, paintIcon);
    }
    return chip;
}
