/*
 * Builds the team page and switches it between two views, the member grid and the members by
 * service. Two listeners supply its data: each stores the latest team or salon value in a field,
 * and the refresh methods redraw from those fields, so a redraw needs no argument and can run
 * again on a language change. The team feeds both views, while the salon feeds the by-service view
 * and the two dialogs. The stacked widgets are driven by index, so the order in which pages are
 * added in the constructor is tied to the numbers used in setView and refreshGrid.
 */
#include "screens/team/team_screen.h"

#include "platform/state/cells.h"
#include "platform/ui/centred_page.h"
#include "platform/ui/choice_chip.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "providers/team_providers.h"
#include "screens/team/add_member_form.h"
#include "screens/team/member_form.h"
#include "screens/team/member_grid.h"
#include "screens/team/service_priority_view.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "theme/page_colors.h"
#include "utils/failure_message.h"
#include "widgets/desktop_dialog.h"
#include "widgets/page_frame.h"
#include "widgets/styled_buttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Page indexes of m_gridStates. They hold only while the constructor adds the ring, the error, the
// empty page and the cards in this same order; a page added in between needs its entry at the same
// place here.
enum GridPage { kGridRing, kGridError, kGridEmpty, kGridCards };
constexpr int kColumns = 3;
constexpr int kGap = 16;

} // namespace

// The widgets made here without a parent get one when they are added to a stack, a layout or the
// scroll area, which then owns them. All of them exist before the body runs, so the listeners and
// the retranslation callback set up at its end can use each one.
TeamScreen::TeamScreen(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container),
      m_title(ui::plainLabel(QStringLiteral("teamTitle"), AppFonts::display(26, QFont::Bold), PageColors::kText, this)),
      m_addButton(
          filledButton(QStringLiteral("teamAddButton"), PageColors::kAccent, this, QStringLiteral("person_add"))),
      m_byMember(accentChip(QStringLiteral("teamByMemberChip"), this, QStringLiteral("people"))),
      m_byService(accentChip(QStringLiteral("teamByServiceChip"), this, QStringLiteral("content_cut"))),
      m_views(new QStackedWidget(this)), m_gridStates(new QStackedWidget),
      m_gridError(ui::plainLabel(QStringLiteral("teamError"), AppFonts::text(14), PageColors::kGrey, nullptr)),
      m_emptyTitle(ui::plainLabel(QStringLiteral("teamEmptyTitle"), AppFonts::text(16, QFont::DemiBold),
                                  PageColors::kText, nullptr)),
      m_emptyText(ui::plainLabel(QStringLiteral("teamEmptyText"), AppFonts::text(13), PageColors::kGrey, nullptr)),
      m_grid(new MemberGrid(kColumns, kGap)), m_services(new ServicePriorityView)
{
    setObjectName(QStringLiteral("teamScreen"));
    PageFrame::paintBackground(this);

    auto *column = new QVBoxLayout(this);
    // No bottom margin, so the scrolling cards run down to the page's lower edge.
    column->setContentsMargins(28, 24, 28, 0);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->addWidget(m_title, 1);
    header->addWidget(m_addButton);
    column->addLayout(header);

    auto *switcher = new QHBoxLayout;
    switcher->setSpacing(8);
    switcher->addWidget(m_byMember);
    switcher->addWidget(m_byService);
    switcher->addStretch(1);
    column->addLayout(switcher);
    // The stretch gives the views all the height that the header and the chips leave.
    column->addWidget(m_views, 1);

    // The member grid in its four states.
    auto *ring = new ui::ProgressRing;
    ring->setColor(QColor::fromRgba(PageColors::kAccent));
    m_gridStates->addWidget(ui::centredPage({ring}));
    m_gridError->setAlignment(Qt::AlignCenter);
    m_gridError->setWordWrap(true);
    m_gridStates->addWidget(ui::centredPage({m_gridError}));
    auto *empty = new QWidget;
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->setSpacing(8);
    auto *emptyIcon = new QLabel;
    emptyIcon->setObjectName(QStringLiteral("teamEmptyIcon"));
    emptyIcon->setPixmap(MaterialIcon::pixmap(QStringLiteral("group_off"), QColor::fromRgba(PageColors::kBorder), 64));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    emptyColumn->addWidget(m_emptyTitle);
    emptyColumn->addWidget(m_emptyText);
    emptyColumn->addStretch(1);
    m_gridStates->addWidget(empty);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("teamGridScroll"));
    // The grid takes the viewport's width and follows its resizing; without this it would keep its
    // own size inside the scroll area.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_grid->setObjectName(QStringLiteral("teamGrid"));
    connect(m_grid, &MemberGrid::memberClicked, this, &TeamScreen::showEditMember);
    scroll->setWidget(m_grid);
    m_gridStates->addWidget(scroll);
    // First page of m_views, index 0 in setView; the services page added below is index 1.
    m_views->addWidget(m_gridStates);
    auto *servicesPage = new QWidget;
    auto *servicesColumn = new QVBoxLayout(servicesPage);
    // A layout's default margins would set this view further in than the member grid beside it in
    // the stack.
    servicesColumn->setContentsMargins(0, 0, 0, 0);
    servicesColumn->addWidget(m_services);
    m_views->addWidget(servicesPage);

    // Matches the initial m_view and the stack's first page. The chips are connected through
    // clicked, which setChecked does not emit, so neither this call nor those in setView lead back
    // into setView.
    m_byMember->setChecked(true);
    connect(m_byMember, &QAbstractButton::clicked, this, [this] { setView(View::Members); });
    connect(m_byService, &QAbstractButton::clicked, this, [this] { setView(View::Services); });
    connect(m_addButton, &QPushButton::clicked, this, [this] { showAddMember(); });

    container.listen(
        ownerTeamProvider, this,
        [this](const state::AsyncValue<QList<TeamMemberModel>> &team) {
            // The value is stored before the refreshes because they read m_team, not the
            // callback's argument. Both views show members, so both are refreshed.
            m_team = team;
            refreshGrid();
            refreshServices();
        },
        true);
    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &salon) {
            m_salon = salon;
            // The grid shows nothing of the salon, so only the by-service view is refreshed.
            refreshServices();
        },
        true);
    ui::retranslateWith(this, [this] {
        m_title->setText(translate("team_title", QStringLiteral("Équipe")));
        m_addButton->setText(translate("common_add", QStringLiteral("Ajouter")));
        m_byMember->setText(translate("team_by_member", QStringLiteral("Par membre")));
        m_byService->setText(translate("team_by_service", QStringLiteral("Par service")));
        m_emptyTitle->setText(translate("team_no_members", QStringLiteral("Aucun membre dans l'équipe")));
        m_emptyText->setText(
            translate("team_add_members_desc", QStringLiteral("Ajoutez des membres pour gérer les rendez-vous.")));
        // The error line gets its text in refreshGrid alone, so running it again makes an error on
        // show anew along with the other texts.
        refreshGrid();
    });
}

void TeamScreen::setView(View view)
{
    m_view = view;
    // A click on the chip already selected would untick it: it stays as the view says.
    m_byMember->setChecked(view == View::Members);
    // Both chips are set on each call, so exactly one is ticked whichever was clicked.
    m_byService->setChecked(view == View::Services);
    m_views->setCurrentIndex(view == View::Members ? 0 : 1);
}

void TeamScreen::refreshGrid()
{
    // One handler for each state of the value: loaded, failed, still loading. Each ends by
    // choosing a page, so the stack never keeps the page of an earlier state.
    m_team.when(
        [this](const QList<TeamMemberModel> &members) {
            // The grid is given the list even when it is empty, so the cards of removed members do
            // not stay in it behind the empty page.
            m_grid->setMembers(members);
            if (members.isEmpty()) {
                m_gridStates->setCurrentIndex(kGridEmpty);
                return;
            }
            m_gridStates->setCurrentIndex(kGridCards);
        },
        [this](std::exception_ptr error) {
            m_gridError->setText(errorLine(error));
            m_gridStates->setCurrentIndex(kGridError);
        },
        [this] { m_gridStates->setCurrentIndex(kGridRing); });
}

void TeamScreen::refreshServices()
{
    m_services->present(m_salon, m_team);
}

void TeamScreen::showAddMember()
{
    // The salon can be absent in two ways: the value is not loaded or failed, or it loaded and
    // holds no salon. Both come out as nullopt here, and the button then does nothing, since the
    // form needs a salon.
    const std::optional<SalonModel> salon = m_salon.hasValue() ? *m_salon.value() : std::nullopt;
    if (!salon)
        return;
    showDesktopDialog(this, translate("team_add_member", QStringLiteral("Ajouter un membre")),
                      new AddMemberForm(m_container, *salon));
}

void TeamScreen::showEditMember(const TeamMemberModel &member)
{
    // Same rule as in showAddMember: without a loaded salon a click on a card opens nothing. The
    // form gets the member as it was on the clicked card.
    const std::optional<SalonModel> salon = m_salon.hasValue() ? *m_salon.value() : std::nullopt;
    if (!salon)
        return;
    showDesktopDialog(this, member.name, new MemberForm(m_container, *salon, member));
}
