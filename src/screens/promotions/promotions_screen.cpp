/*
 * Builds the promotions page once and then redraws it from a few members: the salon, the list of
 * promotions, the error text, the loaded flag, the inactive switch and the set of collapsed
 * groups. Two provider listeners and the page's own controls change those members and then call
 * refresh, which recomputes texts, counts and visibility. The cards come from one list model read
 * through two filters, one for generated and one for manual promotions. Switching or deleting a
 * promotion runs as a coroutine through the write guard, and a successful write invalidates the
 * promotions provider instead of editing the list here.
 */
#include "screens/promotions/promotions_screen.h"

#include "platform/clock.h"
#include "platform/state/cells.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "screens/promotions/ai_promo_card.h"
#include "screens/promotions/google_review_card.h"
#include "screens/promotions/loyalty_card.h"
#include "screens/promotions/promo_group_section.h"
#include "screens/promotions/promotion_card_delegate.h"
#include "screens/promotions/promotion_dialog.h"
#include "screens/promotions/promotion_filter.h"
#include "screens/promotions/promotion_grid.h"
#include "screens/promotions/promotion_list_model.h"
#include "screens/promotions/stat_pill.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"
#include "widgets/message_dialogs.h"
#include "widgets/page_frame.h"
#include "widgets/write_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF94A3B8;
// These two keys name the groups in m_collapsed and also end the object names of their sections.
const QString kSmartKey = QStringLiteral("ai");
const QString kManualKey = QStringLiteral("manual");

cloud::Timestamp now()
{
    return cloud::Timestamp::fromDateTime(Clock::now());
}

} // namespace

PromotionsScreen::PromotionsScreen(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_guard(new WriteGuard(this)), m_model(new PromotionListModel(this)),
      m_delegate(new PromotionCardDelegate(this))
{
    setObjectName(QStringLiteral("promotionsScreen"));
    PageFrame *frame = PageFrame::fill(this, QStringLiteral("promotions"), 16);
    frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget *page = frame->page();
    QVBoxLayout *column = frame->column();

    auto *header = new QHBoxLayout;
    m_title = ui::plainLabel(QStringLiteral("promotionsTitle"), AppFonts::text(24, QFont::Bold), kText, page);
    header->addWidget(m_title, 1);
    m_create = new QPushButton(MaterialIcon::icon(QStringLiteral("add"), Qt::white, 18), QString(), page);
    m_create->setObjectName(QStringLiteral("promotionsCreateButton"));
    // The dialog needs the salon's identifier, services and currency, so a click does nothing
    // until a salon is known.
    connect(m_create, &QPushButton::clicked, this, [this] {
        if (m_salon)
            PromotionDialog::open(this, m_container, m_salon->id, m_salon->services, m_salon->currency);
    });
    header->addWidget(m_create);
    column->addLayout(header);

    m_loading = new QWidget(page);
    auto *loadingColumn = new QVBoxLayout(m_loading);
    auto *ring = new ui::ProgressRing(m_loading);
    ring->setObjectName(QStringLiteral("promotionsLoading"));
    loadingColumn->addWidget(ring, 0, Qt::AlignCenter);
    column->addWidget(m_loading);
    m_errorLine = ui::plainLabel(QStringLiteral("promotionsError"), AppFonts::text(14), 0xFFDC2626, page);
    m_errorLine->setAlignment(Qt::AlignCenter);
    m_errorLine->setWordWrap(true);
    column->addWidget(m_errorLine);

    m_content = new QWidget(page);
    m_content->setObjectName(QStringLiteral("promotionsContent"));
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(16);
    auto *pills = new QHBoxLayout;
    pills->setSpacing(12);
    m_activePill = new StatPill(QStringLiteral("promotionsActivePill"), 0xFF16A34A, m_content);
    m_totalPill = new StatPill(QStringLiteral("promotionsTotalPill"), 0xFF558148, m_content);
    pills->addWidget(m_activePill, 1);
    pills->addWidget(m_totalPill, 1);
    content->addLayout(pills);

    auto *listHeader = new QHBoxLayout;
    m_myPromotions =
        ui::plainLabel(QStringLiteral("promotionsMine"), AppFonts::text(17, QFont::Bold), kText, m_content);
    listHeader->addWidget(m_myPromotions, 1);
    m_inactiveLink = new QPushButton(m_content);
    m_inactiveLink->setObjectName(QStringLiteral("promotionsInactiveLink"));
    m_inactiveLink->setProperty("variant", QStringLiteral("text"));
    // Only the switch changes here; refresh passes it on to the filters and the counts.
    connect(m_inactiveLink, &QPushButton::clicked, this, [this] {
        m_showInactive = !m_showInactive;
        refresh();
    });
    listHeader->addWidget(m_inactiveLink);
    content->addLayout(listHeader);

    m_empty = new QWidget(m_content);
    m_empty->setObjectName(QStringLiteral("promotionsEmpty"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 24, 0, 24);
    auto *emptyIcon = new QLabel(m_empty);
    emptyIcon->setPixmap(MaterialIcon::pixmap(QStringLiteral("local_offer"), QColor::fromRgba(kGrey), 48));
    emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyText = ui::plainLabel(QStringLiteral("promotionsEmptyText"), AppFonts::text(15), kGrey, m_empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(emptyIcon);
    emptyColumn->addWidget(m_emptyText);
    content->addWidget(m_empty);

    m_model->setObjectName(QStringLiteral("promotionsModel"));
    // addGroup needs m_content as parent and m_model as source, so both exist by now. It also
    // fills in the filter members that refresh dereferences.
    m_smartGroup = addGroup(kSmartKey, QStringLiteral("auto_awesome"), 0xFFF3F8F1, 0xFF558148, true, &m_smartFilter);
    m_manualGroup = addGroup(kManualKey, QStringLiteral("person"), 0xFFEFF6FF, 0xFF2563EB, false, &m_manualFilter);
    content->addWidget(m_smartGroup);
    content->addWidget(m_manualGroup);

    m_settingsHeading =
        ui::plainLabel(QStringLiteral("promotionsSettings"), AppFonts::text(17, QFont::Bold), kText, m_content);
    content->addSpacing(8);
    content->addWidget(m_settingsHeading);
    content->addWidget(new LoyaltyCard(container, m_content));
    content->addWidget(new AiPromoCard(container, m_content));
    content->addWidget(new GoogleReviewCard(container, m_content));
    column->addWidget(m_content);
    column->addStretch(1);

    // Both grids draw with the same delegate, so one pair of connections serves both groups. The
    // task returned by the coroutine is dropped; the work goes on by itself after the first
    // suspension.
    connect(m_delegate, &PromotionCardDelegate::toggleRequested, this,
            [this](const PromotionModel &promotion, bool active) { setActive(promotion, active); });
    connect(m_delegate, &PromotionCardDelegate::deleteRequested, this,
            [this](const PromotionModel &promotion) { remove(promotion); });

    // The listeners come after the widgets, the filters and the delegate because their callbacks
    // run refresh, which uses them without null checks.
    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &value) {
            state::keepLatest(m_salon, value);
            refresh();
        },
        true);
    container.listen(
        ownerPromotionsProvider, this,
        [this](const state::AsyncValue<QList<PromotionModel>> &value) {
            // New data replaces the list and clears the error. An error leaves the old list and
            // the loaded flag alone, and loading clears only that flag, so a shown error stays on
            // the page until data arrives.
            value.when(
                [this](const QList<PromotionModel> &promotions) {
                    m_promotions = promotions;
                    m_loaded = true;
                    m_error.clear();
                },
                [this](std::exception_ptr error) { m_error = errorLine(error); }, [this] { m_loaded = false; });
            refresh();
        },
        true);
    // refresh sets the page's own texts along with its state, so it can serve again whenever they
    // need translating.
    ui::retranslateWith(this, [this] { refresh(); });
}

// Chains the shared model to a new filter and the filter to the section's grid, so the grid only
// gets the rows of its group. The filter is handed back through the pointer, which must not be
// null, and belongs to the screen. The view doesn't take ownership of the delegate, which is a
// child of the screen too.
PromoGroupSection *PromotionsScreen::addGroup(const QString &key, const QString &icon, QRgb tint, QRgb color,
                                              bool generated, PromotionFilter **filter)
{
    auto *section = new PromoGroupSection(QStringLiteral("promotionsGroup_") + key, icon, tint, color, m_content);
    *filter = new PromotionFilter(generated, this);
    (*filter)->setSourceModel(m_model);
    section->grid()->setItemDelegate(m_delegate);
    section->grid()->setModel(*filter);
    // The key is captured by copy because the connection outlives this call and its reference
    // parameter.
    connect(section, &PromoGroupSection::toggled, this, [this, key] { toggleGroup(key); });
    return section;
}

void PromotionsScreen::toggleGroup(const QString &key)
{
    // remove returns whether the key was there, so this one call both tests and expands. A key
    // missing from the set means expanded, which is how the groups start.
    if (!m_collapsed.remove(key))
        m_collapsed.insert(key);
    refresh();
}

// Can run any number of times, as it derives what it shows from the members and changes none of
// the state they hold about the page. A new piece of state needs its effect added here and a call
// to refresh after it changes.
void PromotionsScreen::refresh()
{
    m_title->setText(translate("promotions_title", QStringLiteral("Offres & Promotions")));
    m_create->setText(translate("promotions_create", QStringLiteral("Créer une offre")));

    // Just one of the three areas is visible: the error line wins over the rest, then the progress
    // ring shows until the list is loaded, then the content.
    const bool failed = !m_error.isEmpty();
    m_loading->setVisible(!failed && !m_loaded);
    m_errorLine->setVisible(failed);
    m_errorLine->setText(m_error);
    m_content->setVisible(!failed && m_loaded);

    // One moment is taken for the cards, the filters and the counts. With separate readings, a
    // promotion that expires in between could be counted as live and yet be missing from its
    // group.
    const cloud::Timestamp moment = now();
    const QString currency = m_salon ? m_salon->currency : QStringLiteral("MAD");
    m_delegate->setCurrency(currency);
    m_delegate->setNow(moment);
    // The model gets its rows first, while the filters still hold the previous flag and moment;
    // setView then tests the rows again with the new ones.
    m_model->setPromotions(m_promotions);
    m_smartFilter->setView(m_showInactive, moment);
    m_manualFilter->setView(m_showInactive, moment);

    // Counted from the full list and not from the filters, since the total and the hidden ones
    // include promotions that have no row on the page.
    const PromotionCounts counts = PromotionCounts::of(m_promotions, m_showInactive, moment);
    m_activePill->setLabel(translate("promotions_active", QStringLiteral("Actives")));
    m_activePill->setValue(QString::number(counts.active));
    m_totalPill->setLabel(translate("promotions_total", QStringLiteral("Total")));
    m_totalPill->setValue(QString::number(counts.total));
    m_myPromotions->setText(translate("promotions_my_promotions", QStringLiteral("Mes promotions")));

    // Once inactive promotions are shown, hidden is 0, so the flag has to keep the link visible or
    // there would be no way back. With 3 hidden the link offers to show 3, and after the click it
    // offers to hide them.
    m_inactiveLink->setVisible(counts.hidden > 0 || m_showInactive);
    if (m_showInactive) {
        m_inactiveLink->setText(translate("promotions_hide_inactive", QStringLiteral("Masquer inactives")));
        m_inactiveLink->setIcon(MaterialIcon::icon(QStringLiteral("visibility_off"), AppTheme::scheme().primary, 18));
    } else {
        m_inactiveLink->setText(
            fillPlaceholders(translate("promotions_show_inactive", QStringLiteral("Voir inactives ({n})")),
                             {{QStringLiteral("n"), QString::number(counts.hidden)}}));
        m_inactiveLink->setIcon(MaterialIcon::icon(QStringLiteral("visibility"), AppTheme::scheme().primary, 18));
    }

    m_emptyText->setText(translate("promotions_none", QStringLiteral("Aucune promotion")));
    m_empty->setVisible(counts.shown == 0);
    // Generated promotions need a salon that has them enabled as well as a card to show, so this
    // group stays out of sight until the salon is known. The manual group depends on its count
    // alone.
    const bool smartShown = m_salon && m_salon->aiPromosEnabled && counts.smart > 0;
    m_smartGroup->setVisible(smartShown);
    m_smartGroup->setTitle(translate("promotions_group_ai", QStringLiteral("Réductions intelligentes")));
    m_smartGroup->setCount(counts.smart);
    m_smartGroup->setExpanded(!m_collapsed.contains(kSmartKey));
    m_manualGroup->setVisible(counts.manual > 0);
    m_manualGroup->setTitle(translate("promotions_group_manual", QStringLiteral("Promotions manuelles")));
    m_manualGroup->setCount(counts.manual);
    m_manualGroup->setExpanded(!m_collapsed.contains(kManualKey));
    m_settingsHeading->setText(translate("promotions_settings", QStringLiteral("Paramètres")));
}

// The promotion is taken by value: the signal's reference may be gone by the time a suspended
// coroutine resumes.
QCoro::Task<void> PromotionsScreen::setActive(PromotionModel promotion, bool active)
{
    // The screen can be destroyed while the write is awaited. The guarded pointer tells afterwards
    // whether it still exists, and the container's address is copied so that it isn't read through
    // the screen.
    const QPointer<PromotionsScreen> self(this);
    state::Container *const container = &m_container;
    const QString id = promotion.id;
    // A coroutine lambda reads its captures from the closure, not from its own frame. Keeping the
    // closure in this named local lets id and active last until the awaited run has ended; it
    // captures no screen.
    const std::function<QCoro::Task<void>()> body = [id, active]() -> QCoro::Task<void> {
        const DatabaseService database;
        co_await database.togglePromotionActive(id, active);
    };
    const bool written = co_await m_guard->run(body);
    // Without a completed write there is nothing new to fetch, so the provider is left as it is.
    if (written && self)
        container->invalidate(ownerPromotionsProvider);
}

// Asks for confirmation before it deletes, so it can suspend twice: once for the answer and once
// for the write. After each of them the screen is checked again before it or the container is
// used.
QCoro::Task<void> PromotionsScreen::remove(PromotionModel promotion)
{
    // Declared outside the try block because the handler at the end needs it as well.
    const QPointer<PromotionsScreen> self(this);
    try {
        // Checked before the question is put, so the owner isn't asked to confirm a deletion while
        // another write is running.
        if (m_guard->isBusy())
            co_return;
        state::Container *const container = &m_container;
        const QString title = translate("promotions_delete_confirm", QStringLiteral("Supprimer cette promotion ?"));
        const QString message =
            translate("promotions_delete_desc", QStringLiteral("Elle ne sera plus visible par les clients."));
        const QString answer = translate("common_delete", QStringLiteral("Supprimer"));
        auto asking = showConfirmDialog(this, title, message, translate("common_cancel", QStringLiteral("Annuler")),
                                        answer, true);
        // The task can only be moved, not copied, and awaiting it suspends here until the dialog
        // has its answer.
        const bool confirmed = co_await std::move(asking);
        // A refusal and a closed screen both end here. The test of self must come before m_guard,
        // which is reached through the screen.
        if (!confirmed || !self)
            co_return;
        const QString id = promotion.id;
        // As in setActive, the closure owns a copy of the identifier and stays in this frame while
        // the guard runs it.
        const std::function<QCoro::Task<void>()> body = [id]() -> QCoro::Task<void> {
            const DatabaseService database;
            co_await database.deletePromotion(id);
        };
        const bool written = co_await m_guard->run(body);
        if (written && self)
            container->invalidate(ownerPromotionsProvider);
    } catch (...) {
        // The caller drops the task, so an exception that left this coroutine would reach nobody.
        // It is shown here instead, provided there is still a screen to show it on.
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
