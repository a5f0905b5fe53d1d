/*
 * Draws the filter pills and the cards of the services they let through, or a message when the
 * salon has no services. setServices() stores a new list and redraws the pills, then the cards; a
 * click on a pill goes through choose(), which replaces the filter and redraws the same two parts.
 * The edit and delete signals are forwarded unchanged from the card list, and their positions
 * refer to the full list given to setServices(), not to the filtered one.
 */
#include "screens/services_packs/services_tab.h"

#include "platform/ui/choice_chip.h"
#include "platform/ui/plain_label.h"
#include "screens/services_packs/entry_card_list.h"
#include "screens/services_packs/filter_pill.h"
#include "screens/services_packs/service_card.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "widgets/empty_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr QRgb kGrey = 0xFF94A3B8;
const QString kAllKey = QStringLiteral("all");
const QString kCustomKey = QStringLiteral("custom");
// The prefix keeps a category named "all" or "custom" apart from the two fixed keys: it becomes
// "category:all" or "category:custom".
const QString kCategoryPrefix = QStringLiteral("category:");

QScrollArea *transparentScroll(const QString &name, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

} // namespace

ServicesTab::ServicesTab(QWidget *parent)
    : QWidget(parent), m_emptyText(ui::plainLabel(QStringLiteral("servicesEmpty"), AppFonts::text(15), kGrey, nullptr)),
      m_content(new QWidget(this)), m_pillRow(new QHBoxLayout),
      m_list(new EntryCardList(
          QStringLiteral("servicesScroll"), [](QWidget *host) { return new ServiceCard(host); }, m_content))
{
    setObjectName(QStringLiteral("servicesTab"));
    m_empty = emptyState(QStringLiteral("content_cut"), 48, m_emptyText, this);

    auto *pillStrip = new QWidget;
    pillStrip->setObjectName(QStringLiteral("servicesFilterStrip"));
    pillStrip->setLayout(m_pillRow);
    m_pillRow->setContentsMargins(0, 0, 0, 0);
    m_pillRow->setSpacing(8);
    // The stretch has to stay last. refreshPills() inserts its pills at indices counted from 0, in
    // front of it, so they stay packed at the start of the row.
    m_pillRow->addStretch(1);
    QScrollArea *pillScroll = transparentScroll(QStringLiteral("servicesFilterScroll"), m_content);
    pillScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pillScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    pillScroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    pillScroll->setFixedHeight(56);
    pillScroll->setWidget(pillStrip);

    connect(m_list, &EntryCardList::editRequested, this, &ServicesTab::editRequested);
    connect(m_list, &EntryCardList::deleteRequested, this, &ServicesTab::deleteRequested);

    auto *contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(8);
    contentColumn->addWidget(pillScroll);
    contentColumn->addWidget(m_list, 1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_empty);
    column->addWidget(m_content);
    // Comes last because it uses the label, the pill row and the card list set up above.
    refresh();
}

void ServicesTab::setServices(const QList<cloud::ValueMap> &services, const QString &currency)
{
    m_services = services;
    m_currency = currency;
    refresh();
}

void ServicesTab::refresh()
{
    m_emptyText->setText(translate("salon_no_services", QStringLiteral("Aucun service configuré.")));
    m_empty->setVisible(m_services.isEmpty());
    m_content->setVisible(!m_services.isEmpty());
    refreshPills();
    refreshCards();
}

void ServicesTab::choose(const ServiceFilter &filter)
{
    m_filter = filter;
    refreshPills();
    refreshCards();
}

void ServicesTab::refreshPills()
{
    // keys and labels run in parallel, and m_pills follows the same order. With the categories
    // Hair and Nails and one client-only service, the keys are "all", "category:Hair",
    // "category:Nails" and "custom".
    QStringList keys{kAllKey};
    QStringList labels{translate("common_all", QStringLiteral("Tous"))};
    for (const QString &category : ServiceFilter::categoryPills(m_services)) {
        keys.append(kCategoryPrefix + category);
        labels.append(category);
    }
    if (ServiceFilter::hasClientOnly(m_services)) {
        keys.append(kCustomKey);
        labels.append(translate("salon_custom", QStringLiteral("Personnalisé")));
    }

    // The pills are rebuilt when the keys or their order change, and otherwise just updated below.
    // A click changes the filter but not the keys, so the pill whose signal is being handled isn't
    // deleted in the middle of its own handler.
    if (keys != m_pillKeys) {
        qDeleteAll(m_pills);
        m_pills.clear();
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const QString key = keys.at(i);
            // The layout was set on the strip, so its parentWidget() is the strip and the pills
            // become children of it.
            ui::ChoiceChip *pill =
                filterPill(QStringLiteral("servicesFilter_") + key, QString(), m_pillRow->parentWidget());
            connect(pill, &ui::ChoiceChip::clicked, this, [this, key] {
                // Starting from a fresh filter clears whatever the former pill had set. The "all"
                // key matches neither branch and leaves the filter empty.
                ServiceFilter filter;
                if (key == kCustomKey)
                    filter.customOnly = true;
                else if (key.startsWith(kCategoryPrefix))
                    filter.category = key.mid(kCategoryPrefix.size());
                choose(filter);
            });
            m_pillRow->insertWidget(int(i), pill);
            m_pills.append(pill);
        }
        m_pillKeys = keys;
    }
    // Runs even when the pills were kept, since a translated label or the selection can change
    // while the keys stay the same.
    for (qsizetype i = 0; i < m_pills.size(); ++i) {
        const QString &key = m_pillKeys.at(i);
        bool selected = false;
        if (key == kAllKey)
            selected = m_filter.showsAll();
        else if (key == kCustomKey)
            selected = m_filter.customOnly;
        else
            selected = m_filter.category && kCategoryPrefix + *m_filter.category == key;
        m_pills.at(i)->setText(labels.at(i));
        m_pills.at(i)->setChecked(selected);
    }
}

void ServicesTab::refreshCards()
{
    QList<PositionedEntry> listed;
    // Each entry travels with its place in the full list: if services 1 and 4 pass the filter,
    // their cards report 1 and 4, not 0 and 1.
    for (qsizetype position : m_filter.listed(m_services))
        listed.append({position, m_services.at(position)});
    m_list->setEntries(listed, m_currency);
}
