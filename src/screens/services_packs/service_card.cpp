/*
 * Builds the widgets of a service's card once and refills them from a stored entry as often as
 * needed. The constructor creates the labels, buttons and nested layouts; setEntry() then only
 * changes texts and visibility, and adds or drops member tags to match the entry. m_memberNames
 * and the flow layout m_memberTags run in parallel, one name label per tag in the same order, so a
 * change to one must be made to the other. A click reports m_position, which setEntry() must have
 * set beforehand.
 */
#include "screens/services_packs/service_card.h"

#include "models/document_reader.h"
#include "models/embedded_entry.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/pill_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "widgets/icon_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kGreen = 0xFF558148;
constexpr QRgb kPaleGreen = 0xFFF3F8F1;
constexpr QRgb kPurple = 0xFF7C3AED;
constexpr QRgb kPalePurple = 0xFFEDE9FE;
constexpr QRgb kRed = 0xFFDC2626;
constexpr QRgb kTagFill = 0xFFF1F5F9;
constexpr QRgb kTagText = 0xFF475569;

// A member's tag: the person icon and the name, given afterwards.
QWidget *memberTag(QWidget *parent)
{
    // The name label starts without a text. setEntry() later finds it through its object name, so
    // the name given here and the one looked up there have to stay the same.
    auto *tag = new QFrame(parent);
    tag->setObjectName(QStringLiteral("serviceMemberTag"));
    ui::showRoundedFill(tag, QColor::fromRgba(kTagFill), 8);
    auto *row = new QHBoxLayout(tag);
    row->setContentsMargins(6, 3, 9, 3);
    row->setSpacing(4);
    auto *icon = new QLabel(tag);
    icon->setPixmap(MaterialIcon::pixmap(QStringLiteral("person"), QColor::fromRgba(kTagText), 14));
    row->addWidget(icon);
    row->addWidget(ui::plainLabel(QStringLiteral("serviceMemberName"), AppFonts::text(12), kTagText, tag));
    // A fixed policy holds the tag to its size hint, so it is as wide as its icon and name need
    // and no wider.
    tag->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return tag;
}

} // namespace

// Members are initialised in the order the class declares them. m_memberTags is built on
// m_members, so m_members has to stay declared before it.
ServiceCard::ServiceCard(QWidget *parent)
    : EntryCard(parent),
      m_name(ui::plainLabel(QStringLiteral("serviceName"), AppFonts::text(15, QFont::Bold), kText, this)),
      m_optionsBadge(ui::pillLabel(QStringLiteral("serviceOptionsBadge"), AppFonts::text(11, QFont::DemiBold), kPurple,
                                   kPalePurple, this)),
      m_category(ui::pillLabel(QStringLiteral("serviceCategory"), AppFonts::text(12, QFont::DemiBold), kGreen,
                               kPaleGreen, this)),
      m_duration(ui::plainLabel(QStringLiteral("serviceDuration"), AppFonts::text(13), kGrey, this)),
      m_price(ui::plainLabel(QStringLiteral("servicePrice"), AppFonts::text(13, QFont::Bold), kGreen, this)),
      m_edit(iconButton(QStringLiteral("serviceEditButton"), QStringLiteral("edit"), kGrey,
                        translate("common_edit", QStringLiteral("Modifier")), this)),
      m_delete(iconButton(QStringLiteral("serviceDeleteButton"), QStringLiteral("delete_outline"), kRed,
                          translate("common_delete", QStringLiteral("Supprimer")), this)),
      m_members(new QWidget(this)), m_memberTags(new ui::FlowLayout(m_members, 6, 6))
{
    setObjectName(QStringLiteral("serviceCard"));
    setRadius(14);
    m_name->setWordWrap(true);
    m_members->setObjectName(QStringLiteral("serviceMembers"));
    m_memberTags->setContentsMargins(0, 0, 0, 0);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(m_name, 1);
    titleRow->addWidget(m_optionsBadge, 0, Qt::AlignVCenter);

    auto *detailRow = new QHBoxLayout;
    detailRow->setSpacing(10);
    detailRow->addWidget(m_category);
    detailRow->addWidget(m_duration);
    detailRow->addWidget(m_price);
    detailRow->addStretch(1);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addLayout(titleRow);
    texts->addLayout(detailRow);
    texts->addWidget(m_members);

    auto *row = new QHBoxLayout(this);
    // kShadowMargin comes on top of each inset, so the 18, 14, 10 and 14 pixels remain whatever
    // value that margin has.
    row->setContentsMargins(18 + kShadowMargin, 14 + kShadowMargin, 10 + kShadowMargin, 14 + kShadowMargin);
    row->setSpacing(8);
    row->addLayout(texts, 1);
    row->addWidget(m_edit, 0, Qt::AlignTop);
    row->addWidget(m_delete, 0, Qt::AlignTop);

    // The lambdas read m_position at the moment of the click, so these connections, made once,
    // stay right after the card is refilled for another position.
    connect(m_edit, &QToolButton::clicked, this, [this] { Q_EMIT editRequested(m_position); });
    connect(m_delete, &QToolButton::clicked, this, [this] { Q_EMIT deleteRequested(m_position); });
}

// Every field is written on each call, also when the entry lacks a value, so nothing from the
// entry shown before remains.
void ServiceCard::setEntry(const cloud::ValueMap &entry, qsizetype position, const QString &currency)
{
    m_position = position;
    const EmbeddedEntry service(entry);
    m_name->setText(service.text(QStringLiteral("name"), QStringLiteral("Service")));
    m_optionsBadge->setText(translate("salon_options", QStringLiteral("Options")));
    m_optionsBadge->setVisible(service.isTrue(QStringLiteral("isComplex")));

    const QString category = service.text(QStringLiteral("category"), QString());
    m_category->setText(category);
    m_category->setVisible(!category.isEmpty());
    // Without a duration the card shows "30 min"; a missing price is likewise formatted as 0.
    const cloud::Value *duration = service.present(QStringLiteral("duration"));
    m_duration->setText((duration ? DocumentReader::textForm(*duration) : QStringLiteral("30"))
                        + QStringLiteral(" min"));
    m_price->setText(CurrencyHelper::format(service.number(QStringLiteral("price")).value_or(0.0), currency));
    m_edit->setAccessibleName(translate("common_edit", QStringLiteral("Modifier")));
    m_delete->setAccessibleName(translate("common_delete", QStringLiteral("Supprimer")));

    // The tags are renamed in place: a tag made anew shows only after the layout has been laid out
    // without it, and the card, shorter for a moment, would pull the list's scroll position up.
    const QStringList members = service.texts(QStringLiteral("assignedMembers"));
    // Drops surplus tags from the end: going from three members to one runs this twice and leaves
    // the first tag in place. takeAt() hands over the layout item but does not delete the widget,
    // so both are deleted here.
    while (m_memberNames.size() > members.size()) {
        m_memberNames.removeLast();
        QLayoutItem *item = m_memberTags->takeAt(m_memberTags->count() - 1);
        delete item->widget();
        delete item;
    }
    // A child added to a parent that is already visible stays hidden until it is shown, hence the
    // explicit show().
    while (m_memberNames.size() < members.size()) {
        auto *tag = memberTag(m_members);
        m_memberTags->addWidget(tag);
        tag->show();
        m_memberNames.append(tag->findChild<QLabel *>(QStringLiteral("serviceMemberName")));
    }
    // The two loops above leave as many labels as there are members, so the index is in range for
    // both lists.
    for (qsizetype i = 0; i < members.size(); ++i)
        m_memberNames.at(i)->setText(members.at(i));
    // With no members the whole row is hidden, so it takes no height in the card.
    m_members->setVisible(!members.isEmpty());
}
