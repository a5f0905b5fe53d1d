/*
 * Shows the salon's services, packs and member priorities in three tabs and starts their
 * additions, edits, deletions and moves. Two provider listeners fill m_salon and m_team and redraw
 * the tab on show; until a salon arrives, a progress ring takes the page's place and the actions
 * do nothing. Tabs report list positions, which the handlers resolve against m_salon. Pack
 * deletions and priority moves are handed over as functions on a list, which pass the position and
 * expected name to checkEntryAt before changing anything.
 */
#include "screens/services_packs/services_packs_screen.h"

#include "models/embedded_entry.h"
#include "platform/state/cells.h"
#include "platform/ui/centred_page.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "providers/team_providers.h"
#include "screens/services_packs/pack_editor.h"
#include "screens/services_packs/packs_tab.h"
#include "screens/services_packs/priority_tab.h"
#include "screens/services_packs/service_catalog.h"
#include "screens/services_packs/service_editor.h"
#include "screens/services_packs/service_members.h"
#include "screens/services_packs/services_tab.h"
#include "services/app_localizations.h"
#include "services/salon_lists.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "widgets/page_frame.h"
#include "widgets/write_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
// Tab indices, which must match the order in which the pages are added to m_tabPages. Services, at
// index 0, is the default case.
constexpr int kPacksTab = 1;
constexpr int kPriorityTab = 2;

} // namespace

ServicesPacksScreen::ServicesPacksScreen(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_guard(new WriteGuard(this)), m_body(new QStackedWidget(this)),
      m_title(nullptr), m_add(nullptr), m_tabs(new QTabBar), m_tabPages(new QStackedWidget),
      m_services(new ServicesTab), m_packs(new PacksTab), m_priority(new PriorityTab)
{
    setObjectName(QStringLiteral("servicesPacksScreen"));
    PageFrame::paintBackground(this);

    auto *ring = new ui::ProgressRing;
    ring->setObjectName(QStringLiteral("servicesLoading"));
    // The ring is page 0 of m_body and the tabs are page 1, an order refresh() relies on.
    m_body->addWidget(ui::centredPage({ring}));

    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("servicesPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(28, 24, 28, 12);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    m_title = ui::plainLabel(QStringLiteral("servicesTitle"), AppFonts::text(24, QFont::Bold), kText, page);
    header->addWidget(m_title, 1);
    m_add = new QPushButton(MaterialIcon::icon(QStringLiteral("add"), Qt::white, 18), QString(), page);
    m_add->setObjectName(QStringLiteral("servicesAddButton"));
    header->addWidget(m_add);
    column->addLayout(header);

    m_tabs->setObjectName(QStringLiteral("servicesTabs"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    m_tabs->setStyleSheet(
        QStringLiteral("QTabBar::tab { background: transparent; border: none; border-bottom: 2px solid transparent;"
                       " padding: 8px 16px; margin-right: 4px; color: #64748B; font-weight: 600; }"
                       "QTabBar::tab:selected { color: %1; border-bottom: 2px solid %1; }"
                       "QTabBar::tab:hover:!selected { color: #1E293B; }")
            .arg(QColor::fromRgba(AppTheme::kSeed).name()));
    // The tabs start without text and get it from refreshTexts(). Adding the first one already
    // makes it current, but currentChanged is connected further down, so no refresh runs on a
    // half-built page.
    for (int i = 0; i < 3; ++i)
        m_tabs->addTab(QString());
    column->addWidget(m_tabs);
    m_tabPages->addWidget(m_services);
    m_tabPages->addWidget(m_packs);
    m_tabPages->addWidget(m_priority);
    column->addWidget(m_tabPages, 1);
    m_body->addWidget(page);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_body);

    // The add button's label depends on the tab, and a hidden tab isn't kept up to date, so a
    // change of tab has to refresh both.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_tabPages->setCurrentIndex(index);
        refreshTexts();
        refreshShownTab();
    });
    connect(m_add, &QPushButton::clicked, this, &ServicesPacksScreen::addClicked);
    // The position comes from a card drawn earlier, so it is checked against the salon held now;
    // at() needs an index in range.
    connect(m_services, &ServicesTab::editRequested, this, [this](qsizetype position) {
        if (m_salon && position >= 0 && position < m_salon->services.size())
            ServiceEditor::open(this, m_container, *m_salon, m_salon->services.at(position), position, m_team);
    });
    connect(m_services, &ServicesTab::deleteRequested, this, [this](qsizetype position) { deleteService(position); });
    connect(m_packs, &PacksTab::editRequested, this, [this](qsizetype position) {
        if (m_salon)
            PackEditor::open(this, m_container, *m_salon, position);
    });
    connect(m_packs, &PacksTab::deleteRequested, this, [this](qsizetype position) { deletePack(position); });
    connect(m_priority, &PriorityTab::moveRequested, this,
            [this](qsizetype servicePosition, const QList<TeamMemberModel> &members, qsizetype index, int step) {
                movePriority(servicePosition, members, index, step);
            });
    // Disabling the stack blocks the cards of all three tabs at once while a write runs. The tab
    // bar sits outside it and still responds.
    connect(m_guard, &WriteGuard::busyChanged, this, [this](bool busy) { m_tabPages->setEnabled(!busy); });

    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &value) {
            state::keepLatest(m_salon, value);
            refresh();
        },
        true);
    container.listen(
        ownerTeamProvider, this,
        [this](const state::AsyncValue<QList<TeamMemberModel>> &value) {
            state::keepLatest(m_team, value);
            refresh();
        },
        true);
    ui::retranslateWith(this, [this] { refresh(); });
}

void ServicesPacksScreen::refresh()
{
    m_body->setCurrentIndex(m_salon ? 1 : 0);
    refreshTexts();
    refreshShownTab();
}

// Only the shown tab is drawn; a tab shown later is brought up to date then.
void ServicesPacksScreen::refreshShownTab()
{
    if (!m_salon)
        return;
    switch (m_tabs->currentIndex()) {
    case kPacksTab: m_packs->setPacks(m_salon->servicePacks, m_salon->currency); break;
    case kPriorityTab: m_priority->setData(m_salon->services, m_team); break;
    default: m_services->setServices(m_salon->services, m_salon->currency); break;
    }
}

void ServicesPacksScreen::refreshTexts()
{
    m_title->setText(translate("nav_services", QStringLiteral("Services & Packs")));
    m_add->setText(m_tabs->currentIndex() == kPacksTab
                       ? translate("packs_add", QStringLiteral("Ajouter un pack"))
                       : translate("salon_add_service", QStringLiteral("Ajouter un service")));
    // The counts cover the whole lists, whatever filter the services tab has, and are 0 before the
    // salon arrives, as in "Services (0)".
    const qsizetype services = m_salon ? m_salon->services.size() : 0;
    const qsizetype packs = m_salon ? m_salon->servicePacks.size() : 0;
    m_tabs->setTabText(0,
                       translate("salon_services", QStringLiteral("Services")) + QStringLiteral(" (%1)").arg(services));
    m_tabs->setTabText(1, translate("packs_tab", QStringLiteral("Packs")) + QStringLiteral(" (%1)").arg(packs));
    m_tabs->setTabText(2, translate("services_priority_tab", QStringLiteral("Priorité")));
}

void ServicesPacksScreen::addClicked()
{
    if (!m_salon)
        return;
    // The priority tab adds a service too, in line with the button's label there. A position of -1
    // stands for a new entry.
    if (m_tabs->currentIndex() == kPacksTab)
        PackEditor::open(this, m_container, *m_salon, -1);
    else
        ServiceEditor::open(this, m_container, *m_salon, std::nullopt, -1, m_team);
}

QCoro::Task<void> ServicesPacksScreen::deleteService(qsizetype position)
{
    // The page can be destroyed while the coroutine is suspended. The pointer then reads null, so
    // a failure is shown only while there is still a page to show it on.
    const QPointer<ServicesPacksScreen> self(this);
    try {
        if (!m_salon)
            co_return;
        co_await ServiceCatalog::deleteService(this, m_container, m_guard, *m_salon, position);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}

QCoro::Task<void> ServicesPacksScreen::deletePack(qsizetype position)
{
    const QPointer<ServicesPacksScreen> self(this);
    try {
        // Checked before asking, so that no confirmation opens during a running write or for a
        // position outside the list.
        if (!m_salon || m_guard->isBusy() || position < 0 || position >= m_salon->servicePacks.size())
            co_return;
        // A copy, because a listener can replace m_salon while the confirmation is open. The
        // position and name used afterwards must come from the salon the question was about.
        const SalonModel salon = *m_salon;
        const QString name =
            EmbeddedEntry(salon.servicePacks.at(position)).text(QStringLiteral("name"), QStringLiteral("Pack"));
        const QString message = fillPlaceholders(
            translate("salon_pack_delete_message",
                      QStringLiteral("Vous êtes sur le point de supprimer « {name} ». Cette action est définitive.")),
            {{QStringLiteral("name"), name}});
        const QString title = translate("salon_pack_delete_title", QStringLiteral("Supprimer ce pack ?"));
        // The page may be gone after this wait, so self has to be tested before any member is used
        // again.
        const bool confirmed = co_await ServiceCatalog::confirmDelete(this, message, title);
        if (!confirmed || !self)
            co_return;
        // A second read with another default: a nameless pack is called "Pack" in the question,
        // but the check has to compare its name as empty.
        const QString shownName =
            EmbeddedEntry(salon.servicePacks.at(position)).text(QStringLiteral("name"), QString());
        // Works on the list it is handed, not on the copy above, so whatever that list holds for
        // the other packs is kept. The check comes first because the position could by then belong
        // to another pack. Position and name are captured by value and don't depend on the page.
        const ListEdit removal = [position, shownName](QList<cloud::ValueMap> packs) {
            checkEntryAt(packs, position, shownName);
            return SalonLists::removed(std::move(packs), position);
        };
        const QString salonId = salon.id;
        auto writing = ServiceCatalog::write(this, m_container, m_guard, salonId, SalonList::Packs, removal);
        co_await std::move(writing);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}

// members is taken by value because a coroutine keeps its own copy of such parameters. A reference
// to the signal's argument could dangle once the body has been suspended.
QCoro::Task<void> ServicesPacksScreen::movePriority(qsizetype servicePosition, QList<TeamMemberModel> members,
                                                    qsizetype index, int step)
{
    const QPointer<ServicesPacksScreen> self(this);
    try {
        if (!m_salon)
            co_return;
        const SalonModel salon = *m_salon;
        // With A, B and C on the card, index 2 and step -1 ask for the order A, C, B, while index
        // 0 and step -1 leave the card and give nothing. A result also proves that servicePosition
        // is in range, which the at() calls below need.
        const std::optional<QList<cloud::ValueMap>> services =
            ServiceMembers::moved(salon.services, servicePosition, members, index, step);
        if (!services)
            co_return;
        const cloud::ValueMap entry = services->at(servicePosition);
        const QString name = EmbeddedEntry(salon.services.at(servicePosition)).text(QStringLiteral("name"), QString());
        // Carries over memberPriority alone. Storing the whole entry computed here could put back
        // this page's older values for the service's other keys.
        const ListEdit move = [servicePosition, name, entry](QList<cloud::ValueMap> stored) {
            checkEntryAt(stored, servicePosition, name);
            stored[servicePosition].insert(QStringLiteral("memberPriority"),
                                           entry.value(QStringLiteral("memberPriority")));
            return stored;
        };
        const QString salonId = salon.id;
        auto writing = ServiceCatalog::write(this, m_container, m_guard, salonId, SalonList::Services, move);
        co_await std::move(writing);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
