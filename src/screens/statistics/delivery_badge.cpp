/*
 * Shows an icon, a label and a number on a rounded grey fill; the icon is fixed at construction,
 * while the label and number can be replaced.
 */
#include "screens/statistics/delivery_badge.h"

#include "platform/ui/elided_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kFill = 0xFFF1F5F9;

} // namespace

DeliveryBadge::DeliveryBadge(const QString &objectName, const QString &icon, QWidget *parent)
    : QFrame(parent), m_label(ui::elidedLabel(QStringLiteral("badgeLabel"), AppFonts::text(13), kGrey, this)),
      m_count(ui::plainLabel(QStringLiteral("badgeCount"), AppFonts::text(14, QFont::Bold), kText, this))
{
    setObjectName(objectName);
    // The width hint is ignored, so the surrounding layout decides the width and a long label does
    // not widen the badge.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    ui::showRoundedFill(this, QColor::fromRgba(kFill), 10);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(8);
    auto *iconLabel = new QLabel(this);
    iconLabel->setPixmap(MaterialIcon::pixmap(icon, QColor::fromRgba(kGrey), 18));
    line->addWidget(iconLabel);
    // The label takes the spare width, keeping the count at the far edge.
    line->addWidget(m_label, 1);
    line->addWidget(m_count);
}

void DeliveryBadge::setCount(const QString &label, qint64 count)
{
    m_label->setText(label);
    // QString::number() writes plain digits without group separators: 1200 gives "1200".
    m_count->setText(QString::number(count));
}
