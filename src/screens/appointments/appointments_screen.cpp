/*
 * Builds the appointments page and keeps it in step with the period, salon and team held in the
 * state container. A period click goes to the container, whose listener opens the new date range;
 * a status click or typed text goes straight to the list model. The model answers with signals
 * that lead to refresh, which sets the count, the marked chips and the body from the current
 * state. The body shows the list, a text in its place, or a progress ring while a search waits for
 * the period read. openPeriod needs both a period and a salon, and leaves the list without a query
 * until the salon is there.
 */
#include "screens/appointments/appointments_screen.h"

#include "platform/state/cells.h"
#include "platform/ui/choice_chip.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "providers/team_providers.h"
#include "screens/appointments/appointments_list_model.h"
#include "screens/appointments/new_appointment_dialog.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"
#include "utils/timezone_helper.h"
#include "widgets/appointment_detail_dialog.h"
#include "widgets/appointment_tile.h"
#include "widgets/page_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLightGrey = 0xFF94A3B8;
constexpr int kSearchWidth = 250;

// A translation key with the French text used as its fallback. Both are kept raw and resolved in
// refreshTexts, so that the chips follow a change of language.
struct ChipText
{
    const char *key;
    const char *french;
};

// The order here is the order of the chips on the page. The constructor and refreshTexts both walk
// this list, so a new entry needs no other change to get its chip and text.
const QList<std::pair<AppointmentsPeriod, ChipText>> kPeriods{
    {AppointmentsPeriod::lastWeek, {"appointments_period_1w", "Cette semaine"}},
    {AppointmentsPeriod::last3Months, {"appointments_period_3m", "3 derniers mois"}},
    {AppointmentsPeriod::last6Months, {"appointments_period_6m", "6 derniers mois"}},
    {AppointmentsPeriod::lastYear, {"appointments_period_1y", "Dernière année"}},
};

// The codes are passed to the model as they stand, so they must match the ones it knows; "all" is
// none of its status codes and so lifts the filter.
const QList<std::pair<QString, ChipText>> kStatuses{
    {QStringLiteral("all"), {"common_all", "Tous"}},
    {QStringLiteral("upcoming"), {"appointments_upcoming", "À venir"}},
    {QStringLiteral("completed"), {"appointments_completed", "Terminés"}},
    {QStringLiteral("cancelled"), {"appointments_cancelled", "Annulés"}},
};

constexpr int kPeriodMarkTransitionMs = 180;

// The chip starts without text, which refreshTexts gives it later. It is not auto-exclusive,
// because the period and status chips share one parent and would otherwise uncheck each other;
// refresh keeps one of each group marked.
ui::ChoiceChip *chip(const QString &objectName, QWidget *parent)
{
    auto *c = new ui::ChoiceChip(QString(), parent);
    c->setObjectName(objectName);
    c->setFont(AppFonts::text(13));
    c->setAutoExclusive(false);
    const ColorScheme &s = AppTheme::scheme();
    c->setColors({s.primaryContainer, s.primary, s.onPrimaryContainer, 1},
                 {Qt::white, s.outlineVariant, s.onSurface, 1});
    return c;
}

} // namespace

// The list, the empty text and the waiting page take m_body as their parent, so m_body must stay
// declared before them in the class: members are initialised in the order of declaration.
AppointmentsScreen::AppointmentsScreen(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_model(new AppointmentsListModel(this)),
      m_title(ui::plainLabel(QStringLiteral("appointmentsTitle"), AppFonts::display(26, QFont::Bold), kText, this)),
      m_count(ui::plainLabel(QStringLiteral("appointmentsCount"), AppFonts::text(14), kGrey, this)),
      m_search(new QLineEdit(this)), m_newButton(new QPushButton(this)), m_body(new QStackedWidget(this)),
      m_list(new QListView(m_body)),
      m_empty(ui::plainLabel(QStringLiteral("appointmentsEmpty"), AppFonts::text(14), kLightGrey, m_body)),
      m_waiting(new QWidget(m_body))
{
    setObjectName(QStringLiteral("appointmentsScreen"));
    PageFrame::paintBackground(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 24, 28, 16);
    column->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(m_title, 0, Qt::AlignVCenter);
    header->addWidget(m_count, 0, Qt::AlignVCenter);
    header->addStretch(1);
    m_search->setObjectName(QStringLiteral("appointmentsSearch"));
    m_search->setFixedWidth(kSearchWidth);
    m_search->addAction(MaterialIcon::icon(QStringLiteral("search"), QColor::fromRgba(kGrey), 18),
                        QLineEdit::LeadingPosition);
    // Connected before the refresh below, since slots run in the order of their connection: the
    // model has already applied the text when refresh asks for its rows and whether the search
    // waits.
    connect(m_search, &QLineEdit::textChanged, m_model, &AppointmentsListModel::setSearchText);
    connect(m_search, &QLineEdit::textChanged, this, [this] { refresh(); });
    header->addWidget(m_search, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto *periods = new QHBoxLayout;
    periods->setSpacing(8);
    for (const auto &[period, text] : kPeriods) {
        ui::ChoiceChip *c = chip(QStringLiteral("appointmentsPeriod_%1").arg(int(period)), this);
        // The period is copied under another name because a lambda cannot capture a structured
        // binding before C++20.
        connect(c, &ui::ChoiceChip::clicked, this, [this, p = period] {
            // The container's listener sets m_period and opens the period. The refresh after it
            // also covers a click on the chip already chosen, whose mark is set again from
            // m_period.
            m_container.set(appointmentsPeriodProvider, p);
            refresh();
        });
        periods->addWidget(c);
        m_periodChips.insert(period, c);
    }
    periods->addStretch(1);
    column->addLayout(periods);

    auto *statuses = new QHBoxLayout;
    statuses->setSpacing(8);
    for (const auto &[code, text] : kStatuses) {
        ui::ChoiceChip *c = chip(QStringLiteral("appointmentsStatus_") + code, this);
        connect(c, &ui::ChoiceChip::clicked, this, [this, status = code] { setStatusFilter(status); });
        statuses->addWidget(c);
        m_statusChips.insert(code, c);
    }
    statuses->addStretch(1);
    m_newButton->setObjectName(QStringLiteral("appointmentsNewButton"));
    m_newButton->setIcon(MaterialIcon::icon(QStringLiteral("add"), Qt::white, 20));
    m_newButton->setIconSize(QSize(20, 20));
    m_newButton->setCursor(Qt::PointingHandCursor);
    connect(m_newButton, &QPushButton::clicked, this, &AppointmentsScreen::showAddAppointmentDialog);
    statuses->addWidget(m_newButton);
    column->addLayout(statuses);

    m_list->setObjectName(QStringLiteral("appointmentsList"));
    m_list->setModel(m_model);
    // The view does not take ownership of its delegate, so the list is made its parent.
    m_list->setItemDelegate(new AppointmentTile(m_list));
    // Lets the view measure one row and use that size for the others, so the delegate must give
    // the same height to all rows, also to one whose record is still being read.
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Without it the view gets mouse moves only while a button is held down, and a row could not
    // react to the pointer passing over it.
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    // A row still being read opens nothing: it is an empty card for a moment.
    const auto showDetail = [this](const QModelIndex &index) {
        // The dialog gets a copy, so a change of the list while it is open does not touch what it
        // shows. If the record is not in memory, this call also asks for its read.
        if (const std::optional<AppointmentModel> a =
                index.isValid() ? m_model->appointmentAt(index.row()) : std::nullopt)
            showAppointmentDetailDialog(this, m_container, *a);
    };
    connect(m_list, &QListView::clicked, this, showDetail);
    connect(m_list, &QListView::activated, this, showDetail);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    auto *ring = new ui::ProgressRing(m_waiting);
    ring->setObjectName(QStringLiteral("appointmentsProgress"));
    auto *waitingLayout = new QVBoxLayout(m_waiting);
    waitingLayout->addWidget(ring, 0, Qt::AlignCenter);
    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_waiting);
    column->addWidget(m_body, 1);

    // The failure is cleared before refresh, which would otherwise choose the body by it.
    // listShown comes last, so that its listeners find the body already switched.
    connect(m_model, &AppointmentsListModel::received, this, [this] {
        m_received = true;
        m_failure.clear();
        refresh();
        Q_EMIT listShown();
    });
    connect(m_model, &AppointmentsListModel::totalCountChanged, this, [this] { refresh(); });
    // The message is kept until the next received(). Once a list has been received, refresh no
    // longer puts the message in its place.
    connect(m_model, &AppointmentsListModel::failed, this, [this](const QString &message) {
        m_failure = message;
        refresh();
    });
    // The period and the salon may come in either order: each listener stores its own part and
    // calls openPeriod, which opens a query once the salon is known.
    container.listen(
        appointmentsPeriodProvider, this,
        [this](const AppointmentsPeriod &period) {
            m_period = period;
            openPeriod();
            refresh();
        },
        true);
    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &value) {
            state::keepLatest(m_salon, value);
            // "MAD" stands in while there is no salon, the same as the model's own default, so the
            // prices have a currency from the start.
            m_model->setCurrency(m_salon ? m_salon->currency : QStringLiteral("MAD"));
            // A change of the salon that leaves its id and the date range as they were costs
            // nothing here: the model ignores a period equal to the current one.
            openPeriod();
            refresh();
        },
        true);
    // The team is kept for the new appointment dialog. Nothing on the page shows it, so no refresh
    // follows.
    container.listen(
        ownerTeamProvider, this,
        [this](const state::AsyncValue<QList<TeamMemberModel>> &value) { state::keepLatest(m_team, value); }, true);
    // Placed after the chips, the button and the model are made, because refreshTexts uses them
    // all.
    ui::retranslateWith(this, [this] { refreshTexts(); });
    // The page opens with its period marked; a later choice moves the mark.
    for (ui::ChoiceChip *periodChip : std::as_const(m_periodChips))
        periodChip->setTransitionDuration(kPeriodMarkTransitionMs);
}

void AppointmentsScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A deletion or a change of date made elsewhere outside the loaded pages reaches none of
    // the list's live queries: the total is counted again each time the page comes back.
    m_model->recount();
}

void AppointmentsScreen::openPeriod()
{
    if (!m_salon) {
        // The model closes its query on an empty salon id, so no appointments are asked for
        // without a salon.
        m_model->setPeriod(QString(), {}, {});
        return;
    }
    // Today is taken in the salon's time zone, not the computer's. At 23:30 UTC, a salon at UTC+1
    // is already at 00:30 of the next day, and its period must follow that date.
    const DateRange range = appointmentsPeriodRange(m_period, TimezoneHelper::salonNow(m_salon->timezone).date());
    m_model->setPeriod(m_salon->id, range.start, range.end);
}

void AppointmentsScreen::setStatusFilter(const QString &status)
{
    // Both the screen and the model keep the status: the screen to mark its chip, the model to
    // filter. They are set together here so that they stay the same.
    m_statusFilter = status;
    m_model->setStatusFilter(status);
    refresh();
}

void AppointmentsScreen::refreshTexts()
{
    m_title->setText(translate("appointments_title", QStringLiteral("Rendez-vous")));
    m_search->setPlaceholderText(translate("common_search", QStringLiteral("Rechercher")) + QStringLiteral("..."));
    m_search->setAccessibleName(translate("common_search", QStringLiteral("Rechercher")));
    // value() gives a null pointer for an unknown key; the constructor made a chip for each entry
    // of both lists, so none is missing.
    for (const auto &[period, text] : kPeriods)
        m_periodChips.value(period)->setText(translate(text.key, QString::fromUtf8(text.french)));
    for (const auto &[code, text] : kStatuses)
        m_statusChips.value(code)->setText(translate(text.key, QString::fromUtf8(text.french)));
    m_newButton->setText(translate("appointments_new", QStringLiteral("Nouveau rendez-vous")));
    // The count and the empty text are translated in refresh, so a change of language must pass
    // through it too.
    refresh();
}

// Derives the page from the current state and starts no read, so it can be called after any change
// and as often as needed.
void AppointmentsScreen::refresh()
{
    // This is the total of the period whatever the filters, so it can be larger than the number of
    // rows on show; it stays 0 until the count has arrived.
    m_count->setText(fillPlaceholders(translate("appointments_total", QStringLiteral("{n} total")),
                                      {{QStringLiteral("n"), QString::number(m_model->totalCount())}}));
    for (auto chipOf = m_periodChips.cbegin(); chipOf != m_periodChips.cend(); ++chipOf)
        chipOf.value()->setChecked(chipOf.key() == m_period);
    for (auto chipOf = m_statusChips.cbegin(); chipOf != m_statusChips.cend(); ++chipOf)
        chipOf.value()->setChecked(chipOf.key() == m_statusFilter);
    // A failure before any list is said in place of the list.
    const bool failedFirst = !m_received && !m_failure.isEmpty();
    // The text is set even while the list is on show, so that it is right when the body switches
    // to it.
    m_empty->setText(failedFirst ? errorLine(m_failure)
                                 : translate("appointments_none", QStringLiteral("Aucun rendez-vous trouvé.")));
    // A search shows its rows once the whole period can be searched.
    if (m_model->isSearchWaiting() && m_failure.isEmpty())
        m_body->setCurrentWidget(m_waiting);
    else
        m_body->setCurrentWidget(m_model->rowCount() > 0 ? static_cast<QWidget *>(m_list) : m_empty);
}

void AppointmentsScreen::showAddAppointmentDialog()
{
    // The salon may still be absent and the team empty; the dialog gets them as they are at the
    // click.
    NewAppointmentDialog::open(this, m_container, m_database, m_salon, m_team);
}
