#include "screens/services_packs/packs_tab.h"

#include "platform/ui/plain_label.h"
#include "screens/services_packs/pack_card.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr QRgb kGrey = 0xFF94A3B8;

} // namespace

PacksTab::PacksTab(QWidget *parent)
    : QWidget(parent), m_empty(new QWidget(this)),
      m_emptyText(ui::plainLabel(QStringLiteral("packsEmpty"), AppFonts::text(15), kGrey, m_empty)),
      m_scroll(new QScrollArea(this)), m_cardColumn(new QVBoxLayout)
{
    setObjectName(QStringLiteral("packsTab"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    auto *icon = new QLabel(m_empty);
    icon->setPixmap(MaterialIcon::pixmap(QStringLiteral("inventory_2"), QColor::fromRgba(kGrey), 48));
    icon->setAlignment(Qt::AlignCenter);
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(icon);
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addStretch(2);

    m_scroll->setObjectName(QStringLiteral("packsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *cards = new QWidget;
    cards->setObjectName(QStringLiteral("packsCards"));
    cards->setLayout(m_cardColumn);
    m_cardColumn->setContentsMargins(0, 0, 4, 8);
    m_cardColumn->setSpacing(4);
    m_cardColumn->addStretch(1);
    m_scroll->setWidget(cards);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_empty);
    column->addWidget(m_scroll);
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
    m_scroll->setVisible(!m_packs.isEmpty());
    while (m_cards.size() > m_packs.size())
        delete m_cards.takeLast();
    while (m_cards.size() < m_packs.size()) {
        auto *card = new PackCard(m_scroll->widget());
        connect(card, &PackCard::editRequested, this, &PacksTab::editRequested);
        connect(card, &PackCard::deleteRequested, this, &PacksTab::deleteRequested);
        m_cardColumn->insertWidget(int(m_cards.size()), card);
        m_cards.append(card);
    }
    for (qsizetype i = 0; i < m_packs.size(); ++i)
        m_cards.at(i)->setEntry(m_packs.at(i), i, m_currency);
}
