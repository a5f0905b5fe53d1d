/*
 * Turns an optional change into a coloured pill. Each call to setChange() sets text, colours and
 * icon together, so nothing of the previous state stays visible.
 */
#include "screens/statistics/change_indicator.h"

#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr QRgb kGreen = 0xFF4CAF50;
constexpr QRgb kRed = 0xFFE53935;
constexpr QRgb kLightGrey = 0xFF94A3B8;

} // namespace

ChangeIndicator::ChangeIndicator(QWidget *parent)
    : QFrame(parent), m_icon(new QLabel(this)),
      m_text(ui::plainLabel(QStringLiteral("changeText"), AppFonts::text(14, QFont::Bold), kLightGrey, this))
{
    setObjectName(QStringLiteral("changeIndicator"));
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(10, 4, 12, 4);
    line->setSpacing(4);
    m_icon->setFixedSize(18, 18);
    line->addWidget(m_icon);
    line->addWidget(m_text);
    // Gives the widget its "N/A" look before any figure arrives.
    setChange(std::nullopt);
}

void ChangeIndicator::setChange(const std::optional<StatisticsFigures::Change> &change)
{
    // False both for a fall and for no change at all, so this property alone cannot tell the two
    // apart.
    setProperty("rising", change && change->isRising());
    const bool rising = change && change->isRising();
    // Whatever isRising() does not accept is drawn as a fall, in red.
    const QColor color = QColor::fromRgba(!change ? kLightGrey : rising ? kGreen : kRed);
    QColor veil = color;
    veil.setAlphaF(0.12);
    ui::showRoundedFill(this, change ? veil : QColor(Qt::transparent), 14);
    m_text->setText(change ? change->text() : QStringLiteral("N/A"));
    ui::setTextColor(m_text, color);
    m_icon->setVisible(change.has_value());
    // Without a change the old pixmap stays in the label, but the line above has hidden it.
    if (change)
        m_icon->setPixmap(
            MaterialIcon::pixmap(rising ? QStringLiteral("trending_up") : QStringLiteral("trending_down"), color, 18));
}

QString ChangeIndicator::text() const
{
    return m_text->text();
}
