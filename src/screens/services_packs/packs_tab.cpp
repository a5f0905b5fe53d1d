#include "screens/services_packs/packs_tab.h"

#include "platform/ui/plain_label.h"
#include "screens/services_packs/entry_card_list.h"
#include "screens/services_packs/pack_card.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "widgets/empty_state.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QRgb kGrey = 0xFF94A3B8;

} // namespace

PacksTab::PacksTab(QWidget *parent)
    : QWidget(parent), m_emptyText(ui::plainLabel(QStringLiteral("packsEmpty"), AppFonts::text(15), kGrey, nullptr)),
      m_list(new EntryCardList(QStringLiteral("packsScroll"), [](QWidget *host) { return new PackCard(host); }))
{
    setObjectName(QStringLiteral("packsTab"));
    m_empty = emptyState(QStringLiteral("inventory_2"), 48, m_emptyText, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_empty);
    column->addWidget(m_list);
    connect(m_list, &EntryCardList::editRequested, this, &PacksTab::editRequested);
    connect(m_list, &EntryCardList::deleteRequested, this, &PacksTab::deleteRequested);
    refresh();
}

void PacksTab::setPacks(const QList<cloud::ValueMap> &packs, const QString &currency)
{
    m_packs = packs;
    m_currency = currency;
    refresh();
}

void PacksTab::refresh()
{
    m_emptyText->setText(translate("packs_empty", QStringLiteral("Aucun pack")));
    m_empty->setVisible(m_packs.isEmpty());
    m_list->setVisible(!m_packs.isEmpty());
    QList<PositionedEntry> listed;
    listed.reserve(m_packs.size());
    for (qsizetype i = 0; i < m_packs.size(); ++i)
        listed.append({i, m_packs.at(i)});
    m_list->setEntries(listed, m_currency);
}
