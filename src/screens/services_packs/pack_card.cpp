#include "screens/services_packs/pack_card.h"

#include "models/embedded_entry.h"
#include "platform/ui/pill_label.h"
#include "platform/ui/plain_label.h"
#include "screens/services_packs/pack_pricing.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "utils/currency_helper.h"
#include "widgets/icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLightGrey = 0xFF94A3B8;
constexpr QRgb kGreen = 0xFF558148;
constexpr QRgb kPaleGreen = 0xFFE8F3E4;
constexpr QRgb kRed = 0xFFDC2626;

} // namespace

PackCard::PackCard(QWidget *parent)
    : EntryCard(parent),
      m_badge(ui::pillLabel(QStringLiteral("packBadge"), AppFonts::text(11, QFont::Bold), kGreen, kPaleGreen, this, 6)),
      m_name(ui::plainLabel(QStringLiteral("packName"), AppFonts::text(15, QFont::Bold), kText, this)),
      m_edit(iconButton(QStringLiteral("packEditButton"), QStringLiteral("edit"), kGrey,
                        translate("common_edit", QStringLiteral("Modifier")), this)),
      m_delete(iconButton(QStringLiteral("packDeleteButton"), QStringLiteral("delete_outline"), kRed,
                          translate("common_delete", QStringLiteral("Supprimer")), this)),
      m_services(ui::plainLabel(QStringLiteral("packServices"), AppFonts::text(13), kGrey, this)),
      m_original(ui::plainLabel(QStringLiteral("packOriginalPrice"), AppFonts::text(13), kLightGrey, this)),
      m_price(ui::plainLabel(QStringLiteral("packPrice"), AppFonts::text(15, QFont::Bold), kGreen, this)),
      m_discount(
          ui::pillLabel(QStringLiteral("packDiscount"), AppFonts::text(12, QFont::Bold), kGreen, kPaleGreen, this))
{
    setObjectName(QStringLiteral("packCard"));
    setRadius(14);
    m_name->setWordWrap(true);
    m_services->setWordWrap(true);
    QFont struck = m_original->font();
    struck.setStrikeOut(true);
    m_original->setFont(struck);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(m_badge, 0, Qt::AlignVCenter);
    titleRow->addWidget(m_name, 1);
    titleRow->addWidget(m_edit);
    titleRow->addWidget(m_delete);

    auto *priceRow = new QHBoxLayout;
    priceRow->setSpacing(10);
    priceRow->addWidget(m_original);
    priceRow->addWidget(m_price);
    priceRow->addWidget(m_discount);
    priceRow->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(18 + kShadowMargin, 12 + kShadowMargin, 10 + kShadowMargin, 14 + kShadowMargin);
    column->setSpacing(6);
    column->addLayout(titleRow);
    column->addWidget(m_services);
    column->addLayout(priceRow);

    connect(m_edit, &QToolButton::clicked, this, [this] { Q_EMIT editRequested(m_position); });
    connect(m_delete, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(m_position); });
}

void PackCard::setEntry(const cloud::ValueMap &entry, qsizetype position, const QString &currency)
{
    m_position = position;
    const EmbeddedEntry pack(entry);
    const double price = pack.number(QStringLiteral("price")).value_or(0.0);
    const double original = pack.number(QStringLiteral("originalPrice")).value_or(0.0);
    const int discount = PackPricing::discountPercent(price, original);

    m_badge->setText(translate("pack_badge", QStringLiteral("Pack")));
    m_name->setText(pack.text(QStringLiteral("name"), QStringLiteral("Pack")));
    m_services->setText(pack.texts(QStringLiteral("services")).join(QStringLiteral(" · ")));
    m_original->setText(CurrencyHelper::format(original, currency));
    m_original->setVisible(discount > 0);
    m_price->setText(CurrencyHelper::format(price, currency));
    m_discount->setText(QStringLiteral("-%1%").arg(discount));
    m_discount->setVisible(discount > 0);
    m_edit->setAccessibleName(translate("common_edit", QStringLiteral("Modifier")));
    m_delete->setAccessibleName(translate("common_delete", QStringLiteral("Supprimer")));
}
