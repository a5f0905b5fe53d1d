/*
 * Builds a card with a clickable header above a grid and shows or hides that grid on request. A
 * click only emits toggled(): the card does not fold itself, so a listener has to answer with
 * setExpanded(). That method keeps the flag, the arrow and the grid's visibility in step.
 */
#include "screens/promotions/promo_group_section.h"

#include "platform/ui/pill_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "screens/promotions/promotion_grid.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

// Members are initialised in the order the header declares them, so the header button exists
// before the labels that take it as parent.
PromoGroupSection::PromoGroupSection(const QString &objectName, const QString &icon, QRgb tint, QRgb color,
                                     QWidget *parent)
    : QFrame(parent), m_header(new QToolButton(this)),
      m_title(ui::plainLabel(QStringLiteral("groupTitle"), AppFonts::text(16, QFont::Bold), 0xFF1E293B, m_header)),
      m_count(ui::pillLabel(QStringLiteral("groupCount"), AppFonts::text(12, QFont::DemiBold), 0xFF64748B, 0xFFF1F5F9,
                            m_header)),
      m_arrow(new QLabel(m_header)), m_grid(new PromotionGrid(this)), m_color(QColor::fromRgba(color))
{
    setObjectName(objectName);
    // The selector names this one frame, because labels are QFrames too and would otherwise get
    // the border as well.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #E2E8F0; border-radius: 16px; }")
                      .arg(objectName));
    m_header->setObjectName(objectName + QStringLiteral("Header"));
    m_header->setCursor(Qt::PointingHandCursor);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A tool button sizes itself from its own text and icon, and this one has neither, so its
    // height is set here.
    m_header->setFixedHeight(60);
    m_header->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(12);
    auto *iconBox = new QLabel(m_header);
    iconBox->setFixedSize(36, 36);
    iconBox->setAlignment(Qt::AlignCenter);
    iconBox->setPixmap(MaterialIcon::pixmap(icon, m_color, 20));
    ui::showRoundedFill(iconBox, QColor::fromRgba(tint), 10);
    row->addWidget(iconBox);
    row->addWidget(m_title);
    row->addWidget(m_count);
    row->addStretch(1);
    row->addWidget(m_arrow);
    connect(m_header, &QToolButton::clicked, this, &PromoGroupSection::toggled);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 4, 8, 8);
    column->setSpacing(0);
    column->addWidget(m_header);
    column->addWidget(m_grid);
    // The arrow has no picture until this first call.
    setExpanded(true);
}

void PromoGroupSection::setTitle(const QString &title)
{
    m_title->setText(title);
    // The button carries no text itself, so screen readers need the title given separately.
    m_header->setAccessibleName(title);
}

void PromoGroupSection::setCount(int count)
{
    m_count->setText(QString::number(count));
}

void PromoGroupSection::setExpanded(bool expanded)
{
    m_expanded = expanded;
    m_arrow->setPixmap(
        MaterialIcon::pixmap(expanded ? QStringLiteral("keyboard_arrow_up") : QStringLiteral("keyboard_arrow_down"),
                             QColor(0xFF64748B), 24));
    m_grid->setVisible(expanded);
}
