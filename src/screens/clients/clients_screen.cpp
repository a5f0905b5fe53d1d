/*
 * Runs the clients screen: it listens to the period, the salon and the summaries, and shows a
 * ring, an error or the body. Summaries go into m_directory; refreshRows then asks it for the rows
 * of the current tab, sort and search and hands them to the table's model. Each choice ends in
 * refreshRows except the period, which goes to its provider and comes back as a new list. The
 * inPlace flag says whether the table keeps its scroll position or starts from the top.
 */
#include "screens/clients/clients_screen.h"

#include "platform/state/cells.h"
#include "platform/ui/centred_page.h"
#include "platform/ui/choice_chip.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "screens/clients/blacklist_view.h"
#include "screens/clients/client_detail.h"
#include "screens/clients/client_table.h"
#include "screens/clients/client_table_model.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "theme/page_colors.h"
#include "utils/failure_message.h"
#include "widgets/empty_state.h"
#include "widgets/page_frame.h"
#include "widgets/styled_buttons.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The values are page indexes of m_states and m_content, so they must follow the order in which
// the constructor adds the pages.
enum StatePage { kRing, kError, kBody };
enum ContentPage { kTable, kEmpty, kBlacklist };

// The position in this array also picks the chip in m_periodChips and its name in kPeriodNames;
// kTabs is tied to m_tabChips and kTabNames in the same way. A new entry needs its counterpart at
// the same position.
constexpr std::array<ClientsPeriod, 3> kPeriods{ClientsPeriod::last6Months, ClientsPeriod::lastYear,
                                                ClientsPeriod::all};
constexpr std::array<ClientsTab, 3> kTabs{ClientsTab::App, ClientsTab::WalkIn, ClientsTab::Blacklist};
constexpr std::array<ClientSort, 4> kSorts{ClientSort::Revenue, ClientSort::Visits, ClientSort::Recent,
                                           ClientSort::Name};

// The last case leaves the switch so that the function ends in a return on each path; tabLabel and
// sortLabel are built alike.
QString periodLabel(ClientsPeriod period)
{
    switch (period) {
    case ClientsPeriod::last6Months: return translate("clients_period_6m", QStringLiteral("6 mois"));
    case ClientsPeriod::lastYear: return translate("clients_period_1y", QStringLiteral("1 an"));
    case ClientsPeriod::all: break;
    }
    return translate("clients_period_all", QStringLiteral("Tous"));
}

QString tabLabel(ClientsTab tab)
{
    switch (tab) {
    case ClientsTab::App: return translate("clients_app", QStringLiteral("Clients app"));
    case ClientsTab::WalkIn: return translate("clients_walkin", QStringLiteral("Walk-in"));
    case ClientsTab::Blacklist: break;
    }
    return translate("clients_blacklist", QStringLiteral("Blacklist"));
}

QString sortLabel(ClientSort sort)
{
    switch (sort) {
    case ClientSort::Revenue: return translate("clients_revenue", QStringLiteral("Chiffre d'affaires"));
    case ClientSort::Visits: return translate("clients_visits_count", QStringLiteral("Nb de visites"));
    case ClientSort::Recent: return translate("clients_last_visit", QStringLiteral("Dernière visite"));
    case ClientSort::Name: break;
    }
    return translate("common_name", QStringLiteral("Nom"));
}

// Object names for the chips, in the order of kPeriods and kTabs.
const char *const kPeriodNames[] = {"clientsPeriod6m", "clientsPeriod1y", "clientsPeriodAll"};
const char *const kTabNames[] = {"clientsTabApp", "clientsTabWalkin", "clientsTabBlacklist"};

} // namespace

// Most child widgets start without a parent and get one from the layout or stack they are added
// to. The pages and signal connections are set up before setTab and the listeners, since both
// reach into the chips, the table and the stacks.
ClientsScreen::ClientsScreen(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_states(new QStackedWidget(this)),
      m_error(ui::plainLabel(QStringLiteral("clientsError"), AppFonts::text(14), PageColors::kGrey, nullptr)),
      m_title(ui::plainLabel(QStringLiteral("clientsTitle"), AppFonts::display(26, QFont::Bold), PageColors::kText,
                             nullptr)),
      m_count(ui::plainLabel(QStringLiteral("clientsCount"), AppFonts::text(14), PageColors::kGrey, nullptr)),
      m_periodRow(new QWidget), m_searchRow(new QWidget), m_searchField(new QLineEdit), m_sortMenu(new QComboBox),
      m_content(new QStackedWidget), m_table(new ClientTable),
      m_emptyText(ui::plainLabel(QStringLiteral("clientsEmptyText"), AppFonts::text(15), PageColors::kGrey, nullptr)),
      m_blacklist(new BlacklistView)
{
    setObjectName(QStringLiteral("clientsScreen"));
    PageFrame::paintBackground(this);

    auto *ring = new ui::ProgressRing;
    ring->setColor(QColor::fromRgba(PageColors::kAccent));
    QWidget *ringPage = ui::centredPage({ring});
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(28, 24, 28, 24);
    column->setSpacing(14);
    column->addWidget(m_title);
    column->addWidget(m_count);

    // The chips wrap to a second line when the window is too narrow for them.
    auto *chips = new ui::FlowLayout;
    auto *periodLayout = new QHBoxLayout(m_periodRow);
    // The right margin of 16 sets the period chips apart from the tab chips that follow in the
    // same flow.
    periodLayout->setContentsMargins(0, 0, 16, 0);
    periodLayout->setSpacing(8);
    for (std::size_t i = 0; i < kPeriods.size(); ++i) {
        m_periodChips[i] = accentChip(QLatin1String(kPeriodNames[i]), m_periodRow);
        // The index is captured by value, so each chip keeps its own period after the loop has
        // moved on.
        connect(m_periodChips[i], &QAbstractButton::clicked, this, [this, i] { setPeriod(kPeriods[i]); });
        periodLayout->addWidget(m_periodChips[i]);
    }
    chips->addWidget(m_periodRow);
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        m_tabChips[i] = accentChip(QLatin1String(kTabNames[i]), body);
        connect(m_tabChips[i], &QAbstractButton::clicked, this, [this, i] { setTab(kTabs[i]); });
        chips->addWidget(m_tabChips[i]);
    }
    column->addLayout(chips);

    auto *searchLayout = new QHBoxLayout(m_searchRow);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->setSpacing(12);
    m_searchField->setObjectName(QStringLiteral("clientsSearchField"));
    m_searchField->addAction(MaterialIcon::icon(QStringLiteral("search"), QColor::fromRgba(PageColors::kGrey), 20),
                             QLineEdit::LeadingPosition);
    m_sortMenu->setObjectName(QStringLiteral("clientsSortMenu"));
    // The items are added without text, which refreshTexts fills in, and carry their sort as data,
    // so a choice is read from the item and not from its position.
    for (const ClientSort sort : kSorts)
        m_sortMenu->addItem(QString(), int(sort));
    searchLayout->addWidget(m_searchField, 2);
    searchLayout->addWidget(m_sortMenu, 1);
    column->addWidget(m_searchRow);

    m_content->addWidget(m_table);
    m_content->addWidget(emptyState(QStringLiteral("people"), 56, m_emptyText, nullptr));
    m_content->addWidget(m_blacklist);
    column->addWidget(m_content, 1);

    m_states->addWidget(ringPage);
    m_states->addWidget(m_error);
    m_states->addWidget(body);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_states);

    // Typing narrows the rows at once, from the top of the table, using the summaries already
    // loaded.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_search = text;
        refreshRows(false);
    });
    // activated is sent for the user's choice only, so changes made by code do not rebuild the
    // rows.
    connect(m_sortMenu, &QComboBox::activated, this, [this](int index) {
        m_sort = ClientSort(m_sortMenu->itemData(index).toInt());
        refreshRows(false);
    });
    // The detail gets the currency of the moment it opens; a later change of salon does not reach
    // it.
    connect(m_table, &ClientTable::detailRequested, this,
            [this](const ClientSummaryModel &summary) { showClientDetail(this, summary, m_currency); });

    // Checks the first chip and fills the count and the empty text while the directory has no
    // summaries yet.
    setTab(ClientsTab::App);
    // The only place that changes m_period: a click on a chip reaches it through the provider, and
    // the checked chip follows from here.
    container.listen(
        clientsPeriodProvider, this,
        [this](const ClientsPeriod &period) {
            m_period = period;
            for (std::size_t i = 0; i < kPeriods.size(); ++i)
                m_periodChips[i]->setChecked(kPeriods[i] == period);
        },
        true);
    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &salon) {
            // While no value is known the currency stays as it was. A value that holds no salon
            // falls back to MAD.
            if (salon.hasValue()) {
                m_currency = *salon.value() ? (*salon.value())->currency : QStringLiteral("MAD");
                m_table->setCurrency(m_currency);
            }
            // The blacklist gets the whole state, loading and errors included, and not just the
            // salon.
            m_blacklist->setSalon(salon);
        },
        true);
    container.listen(
        ownerClientSummariesProvider, this,
        [this](const state::AsyncValue<QList<ClientSummaryModel>> &summaries) { showSummaries(summaries); }, true);
    ui::retranslateWith(this, [this] { refreshTexts(); });
}

void ClientsScreen::showSummaries(const state::AsyncValue<QList<ClientSummaryModel>> &summaries)
{
    // A reload (a new period, a new emission of the salon) keeps the rows and the choices on
    // show until the new list arrives: the rows on show are already those of the list before.
    summaries.when(
        [this, &summaries](const QList<ClientSummaryModel> &list) {
            // Only a body already on show is kept during a reload. From the ring or the error
            // page, a list that is still loading is used at once, since it is better than no rows.
            if (summaries.isLoading() && m_states->currentIndex() == kBody)
                return;
            m_directory.setSummaries(list);
            // Another period's list has other rows: the table starts again from its top.
            refreshRows(m_listPeriod == m_period);
            // Stored after the comparison above, which needs the period of the list before. Going
            // from last6Months to all starts at the top; the next list for all then updates in
            // place.
            m_listPeriod = m_period;
            m_states->setCurrentIndex(kBody);
        },
        [this](std::exception_ptr error) {
            m_error->setText(translate("common_error", QStringLiteral("Erreur")) + QStringLiteral(" : ")
                             + failureMessage(error));
            // Only the page changes: the directory and the table keep their rows until the next
            // list.
            m_states->setCurrentIndex(kError);
        },
        [this] { m_states->setCurrentIndex(kRing); });
}

void ClientsScreen::setTab(ClientsTab tab)
{
    // Compared before m_tab is overwritten. Another tab starts at its top, while a click on the
    // current one refreshes in place.
    const bool changed = tab != m_tab;
    m_tab = tab;
    // Each chip is set again, also when the tab is unchanged, so that exactly the chip of m_tab
    // ends up checked whatever the click did.
    for (std::size_t i = 0; i < kTabs.size(); ++i)
        m_tabChips[i]->setChecked(kTabs[i] == tab);
    const bool blacklist = tab == ClientsTab::Blacklist;
    m_count->setVisible(!blacklist);
    m_periodRow->setVisible(!blacklist);
    m_searchRow->setVisible(!blacklist);
    // The blacklist has its own page and takes no rows from the directory; the count, periods,
    // search and sort are hidden with it.
    if (blacklist)
        m_content->setCurrentIndex(kBlacklist);
    else
        refreshRows(!changed);
}

// The chips are put back to m_period, not to the period clicked: the check moves only when the
// provider reports the new period to the listener. A click on the current period therefore changes
// nothing.
void ClientsScreen::setPeriod(ClientsPeriod period)
{
    for (std::size_t i = 0; i < kPeriods.size(); ++i)
        m_periodChips[i]->setChecked(kPeriods[i] == m_period);
    if (period != m_period)
        m_container.set(clientsPeriodProvider, period);
}

void ClientsScreen::refreshRows(bool inPlace)
{
    // New summaries or another language can arrive while the blacklist is open. Without this
    // return the directory would give no rows for that tab, and the last line would replace the
    // blacklist by the empty page.
    if (m_tab == ClientsTab::Blacklist)
        return;
    QList<const ClientSummaryModel *> rows = m_directory.rows(m_tab, m_sort, m_search);
    // Counted before the rows are moved into the model, which leaves `rows` without a dependable
    // size.
    const qsizetype count = rows.size();
    m_table->model()->show(m_directory.summaries(), std::move(rows), inPlace);
    // The number is that of the rows after tab and search: 40 clients of which 3 match the search
    // show as 3.
    m_count->setText(fillPlaceholders(translate("clients_n_total", QStringLiteral("{count} client(s) au total")),
                                      {{QStringLiteral("count"), QString::number(count)}}));
    // An empty search means the tab itself has no clients; otherwise the search found none. The
    // text is set even when rows are on show, so it is ready for the empty page.
    m_emptyText->setText(m_search.isEmpty()
                             ? translate("clients_no_clients", QStringLiteral("Aucun client pour le moment"))
                             : translate("clients_no_found", QStringLiteral("Aucun client trouvé")));
    m_content->setCurrentIndex(count > 0 ? kTable : kEmpty);
}

// Sets the texts that depend on the language and that the screen owns; the table's header looks
// after its own.
void ClientsScreen::refreshTexts()
{
    m_title->setText(translate("clients_title", QStringLiteral("Mes clients")));
    for (std::size_t i = 0; i < kPeriods.size(); ++i)
        m_periodChips[i]->setText(periodLabel(kPeriods[i]));
    for (std::size_t i = 0; i < kTabs.size(); ++i)
        m_tabChips[i]->setText(tabLabel(kTabs[i]));
    m_searchField->setPlaceholderText(translate("clients_search", QStringLiteral("Rechercher par nom ou téléphone…")));
    m_searchField->setAccessibleName(m_searchField->placeholderText());
    // The sort is read back from the item's data, so the labels stay right whatever order the menu
    // has.
    for (int i = 0; i < m_sortMenu->count(); ++i)
        m_sortMenu->setItemText(i, sortLabel(ClientSort(m_sortMenu->itemData(i).toInt())));
    m_sortMenu->setAccessibleName(sortLabel(m_sort));
    // The count and the empty text are translated in refreshRows. In place, because a change of
    // language should not scroll the table.
    refreshRows(true);
}
