/*
 * Shows a label over a number and tints the tile when a highlight colour is given. The last
 * highlight is remembered, so new figures with the same colour change only the texts.
 */
#include "screens/statistics/shop_tile.h"

#include "platform/ui/elided_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "theme/app_fonts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kNeutralFill = 0xFFF8FAFC;

QColor fillOf(const std::optional<QColor> &highlight)
{
    if (!highlight)
        return QColor::fromRgba(kNeutralFill);
    QColor veil = *highlight;
    // The fill is the highlight colour at 12% opacity, while setFigure() gives the number the full
    // colour.
    veil.setAlphaF(0.12);
    return veil;
}

} // namespace

ShopTile::ShopTile(const QString &objectName, QWidget *parent)
    : QFrame(parent), m_label(ui::elidedLabel(QStringLiteral("tileLabel"), AppFonts::text(12), kGrey, this)),
      m_value(ui::plainLabel(QStringLiteral("tileValue"), AppFonts::text(18, QFont::Bold), kText, this))
{
    setObjectName(objectName);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    column->addWidget(m_label);
    column->addWidget(m_value);
    // The label may shorten; the number is always shown whole.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Must match the empty `m_highlight`: a first setFigure() without highlight returns early and
    // relies on this fill.
    ui::showRoundedFill(this, fillOf({}), 12);
    setProperty("highlighted", false);
}

void ShopTile::setFigure(const QString &label, const QString &value, const std::optional<QColor> &highlight)
{
    m_label->setText(label);
    m_value->setText(value);
    // Two empty highlights also compare equal. The texts are set before this test, so they are
    // updated in either case.
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    setProperty("highlighted", highlight.has_value());
    ui::showRoundedFill(this, fillOf(highlight), 12);
    ui::setTextColor(m_value, highlight ? *highlight : QColor::fromRgba(kText));
}
