/*
 * Shows one month of a salon's finances: revenue, charges and net, with the charges listed below.
 * The salon provider supplies the id and currency, and requestLoad() then schedules loadData(),
 * which fetches in a coroutine and stores the result in the members. refresh() draws the page from
 * those members, so it is called after they change. Changing the month clears m_requested to allow
 * another load, while adding or deleting a charge calls loadData() directly. m_loadSerial numbers
 * the loads so that only the newest may store its result.
 */
#include "screens/finances/finances_screen.h"

#include "platform/clock.h"
#include "platform/first_value.h"
#include "platform/state/cells.h"
#include "platform/ui/card.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "providers/owner_providers.h"
#include "screens/finances/add_charge_form.h"
#include "screens/finances/charge_list_model.h"
#include "screens/finances/charge_list_view.h"
#include "screens/finances/charge_row_delegate.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "utils/failure_message.h"
#include "widgets/desktop_dialog.h"
#include "widgets/page_frame.h"
#include "widgets/stat_card.h"
#include "widgets/write_guard.h"

#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF94A3B8;
constexpr QRgb kGreen = 0xFF388E3C;
constexpr QRgb kRed = 0xFFE53935;
constexpr QRgb kAddGreen = 0xFF388E3C;

// French stands in when there is no current translation table.
QString languageCode()
{
    const auto table = AppLocalizations::current();
    return table ? table->languageCode() : QStringLiteral("fr");
}

QToolButton *monthButton(const QString &objectName, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

FinancesScreen::FinancesScreen(state::Container &container, QWidget *parent)
    : QWidget(parent), m_month(Clock::now().toLocalTime().date().month()),
      m_year(Clock::now().toLocalTime().date().year()), m_model(new ChargeListModel(this)),
      m_deleteGuard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("financesScreen"));

    PageFrame *frame = PageFrame::fill(this, QStringLiteral("finances"), 0);
    QWidget *page = frame->page();
    QVBoxLayout *column = frame->column();

    // Head row: the title, then the month and its buttons at the far end.
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    m_title = ui::plainLabel(QStringLiteral("financesTitle"), AppFonts::text(26, QFont::Bold), kText, page);
    head->addWidget(m_title, 1);
    m_prevButton = monthButton(QStringLiteral("financesPrevMonth"), page);
    m_nextButton = monthButton(QStringLiteral("financesNextMonth"), page);
    m_monthLabel =
        ui::plainLabel(QStringLiteral("financesMonthLabel"), AppFonts::text(16, QFont::DemiBold), kText, page);
    m_monthLabel->setAlignment(Qt::AlignCenter);
    m_monthLabel->setMinimumWidth(150);
    head->addWidget(m_prevButton);
    head->addWidget(m_monthLabel);
    head->addWidget(m_nextButton);
    column->addLayout(head);
    column->addSpacing(24);

    m_ring = new ui::ProgressRing(page);
    m_ring->setObjectName(QStringLiteral("financesLoading"));
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    m_errorLabel = ui::plainLabel(QStringLiteral("financesError"), AppFonts::text(14), kRed, page);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    m_errorLabel->setWordWrap(true);
    column->addWidget(m_errorLabel);

    m_content = new QWidget(page);
    m_content->setObjectName(QStringLiteral("financesContent"));
    auto *contentColumn = new QVBoxLayout(m_content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);

    auto *figures = new QHBoxLayout;
    figures->setSpacing(12);
    m_revenueCard = new StatCard(QString(), QString(), QStringLiteral("trending_up"), QColor::fromRgba(kGreen),
                                 std::nullopt, m_content);
    m_revenueCard->setObjectName(QStringLiteral("financesRevenueCard"));
    m_chargesCard = new StatCard(QString(), QString(), QStringLiteral("trending_down"), QColor::fromRgba(kRed),
                                 std::nullopt, m_content);
    m_chargesCard->setObjectName(QStringLiteral("financesChargesCard"));
    m_netCard = new StatCard(QString(), QString(), QStringLiteral("account_balance_wallet"), QColor::fromRgba(kGreen),
                             std::nullopt, m_content);
    m_netCard->setObjectName(QStringLiteral("financesNetCard"));
    for (StatCard *card : {m_revenueCard, m_chargesCard, m_netCard}) {
        // Ignored makes the layout disregard the width each card asks for; with equal stretch the
        // three stay equally wide however long their figures are.
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        figures->addWidget(card, 1);
    }
    contentColumn->addLayout(figures);
    contentColumn->addSpacing(24);

    auto *sectionHead = new QHBoxLayout;
    m_chargesTitle =
        ui::plainLabel(QStringLiteral("financesChargesTitle"), AppFonts::text(18, QFont::Bold), kText, m_content);
    sectionHead->addWidget(m_chargesTitle, 1);
    m_addButton = new QPushButton(m_content);
    m_addButton->setObjectName(QStringLiteral("financesAddCharge"));
    m_addButton->setIcon(MaterialIcon::icon(QStringLiteral("add"), Qt::white, 18));
    m_addButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; }").arg(QColor::fromRgba(kAddGreen).name()));
    sectionHead->addWidget(m_addButton);
    contentColumn->addLayout(sectionHead);
    contentColumn->addSpacing(12);

    m_listBox = new ui::Card(m_content);
    m_listBox->setObjectName(QStringLiteral("financesChargesBox"));
    auto *boxLayout = new QVBoxLayout(m_listBox);
    boxLayout->setContentsMargins(0, 4, 0, 4);
    m_noCharges = ui::plainLabel(QStringLiteral("financesNoCharges"), AppFonts::text(14), kGrey, m_listBox);
    m_noCharges->setAlignment(Qt::AlignCenter);
    m_noCharges->setContentsMargins(0, 28, 0, 28);
    boxLayout->addWidget(m_noCharges);
    m_list = new ChargeListView(m_listBox);
    m_list->setObjectName(QStringLiteral("financesChargesList"));
    m_list->setModel(m_model);
    auto *delegate = new ChargeRowDelegate(m_list);
    m_list->setItemDelegate(delegate);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The list paints no background of its own, so the card behind it shows through.
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->viewport()->setAutoFillBackground(false);
    boxLayout->addWidget(m_list);
    contentColumn->addWidget(m_listBox);
    // The delete buttons are painted by the delegate and are not widgets, so the guard is given
    // the list as a whole.
    m_deleteGuard->addControl(m_list);
    column->addWidget(m_content);
    column->addStretch(1);

    connect(m_prevButton, &QToolButton::clicked, this, &FinancesScreen::prevMonth);
    connect(m_nextButton, &QToolButton::clicked, this, &FinancesScreen::nextMonth);
    connect(m_addButton, &QPushButton::clicked, this, &FinancesScreen::showAddCharge);
    // The id is read from the index right away: the delete outlasts this call, and a reload resets
    // the model and invalidates the index.
    connect(delegate, &ChargeRowDelegate::deleteRequested, this,
            [this](const QModelIndex &index) { deleteCharge(index.data(ChargeListModel::IdRole).toString()); });

    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &value) {
            // A state without a value leaves the salon and currency already known in place.
            if (!value.hasValue())
                return;
            const std::optional<SalonModel> &salon = *value.value();
            // A value that holds no salon clears the id, and requestLoad() then does nothing.
            m_knownSalonId = salon ? std::optional<QString>(salon->id) : std::nullopt;
            m_currency = salon ? salon->currency : QStringLiteral("MAD");
            refresh();
            requestLoad();
        },
        true);
    ui::retranslateWith(this, [this] { refresh(); });
}

QString FinancesScreen::currency() const
{
    return m_currency;
}

// Lets one load through for the month shown: m_requested stays set until the month changes, so
// further salon values redraw the page without fetching again. The load waits for the next turn of
// the event loop, and with `this` as the timer's context it is dropped if the screen is destroyed
// first. The month and year are read when loadData() runs, not here.
void FinancesScreen::requestLoad()
{
    if (!m_knownSalonId || m_requested)
        return;
    m_requested = true;
    const QString salonId = *m_knownSalonId;
    QTimer::singleShot(0, this, [this, salonId] { loadData(salonId); });
}

void FinancesScreen::loadData(const QString &salonId)
{
    m_salonId = salonId;
    m_loading = true;
    m_loadError.reset();
    // Marks any load still running as out of date. If load 1 is waiting when load 2 starts, load 1
    // later finds 2 in m_loadSerial and leaves without touching the members, so a slow reply for
    // an earlier month cannot replace the current one.
    const quint64 serial = ++m_loadSerial;
    refresh();

    // Month and year are passed by value so that both fetches ask for the same month even if the
    // user moves on in between. The screen is held through a QPointer because it may be destroyed
    // during either wait.
    [](QPointer<FinancesScreen> self, quint64 load, QString salon, int month, int year) -> QCoro::Task<void> {
        try {
            const DatabaseService service;
            // Takes the year before the month, while getCharges() below takes the month before the
            // year; both are plain ints, so the compiler would not notice a swap.
            const double revenue = co_await service.getMonthlyRevenue(salon, year, month);
            const Stream<QList<ChargeModel>> live = service.getCharges(salon, month, year);
            QCoro::Task<QList<ChargeModel>> first = firstValue(live);
            // One list is taken per load. A later change reaches the page through another
            // loadData(), as after an add or a delete.
            const QList<ChargeModel> charges = co_await first;
            if (!self || self->m_loadSerial != load)
                co_return;
            self->m_revenue = revenue;
            self->m_charges = charges;
            self->m_loading = false;
            // Filled before refresh(), which shows the list and has its height worked out again
            // from the model's row count.
            self->m_model->setCharges(charges, self->currency());
            self->refresh();
        } catch (...) {
            if (!self || self->m_loadSerial != load)
                co_return;
            // m_loading stays true on a failure: refresh() then hides the ring because there is an
            // error, and keeps the content hidden because the load did not complete.
            self->m_loadError = failureMessage(std::current_exception());
            self->refresh();
        }
    }(this, serial, salonId, m_month, m_year);
}

// January wraps to December of the year before: 1/2025 becomes 12/2024.
void FinancesScreen::prevMonth()
{
    if (m_month == 1) {
        m_month = 12;
        --m_year;
    } else {
        --m_month;
    }
    // Without this requestLoad() would return at once, as the previous month's load has set the
    // flag. refresh() comes first so the new month's name shows before the fetch starts.
    m_requested = false;
    refresh();
    requestLoad();
}

// The mirror of prevMonth(): 12/2024 becomes 1/2025. There is no upper limit, so months still to
// come can be opened.
void FinancesScreen::nextMonth()
{
    if (m_month == 12) {
        m_month = 1;
        ++m_year;
    } else {
        ++m_month;
    }
    m_requested = false;
    refresh();
    requestLoad();
}

void FinancesScreen::showAddCharge()
{
    // m_salonId is set by loadData(), unlike m_knownSalonId, which comes from the provider; until
    // a first load has begun there is no salon to add to.
    if (!m_salonId)
        return;
    auto *form = new AddChargeForm(*m_salonId, m_month, m_year, currency());
    // Calls loadData() and not requestLoad(), which would refuse because this month has already
    // been requested. The reload is for the month shown at that moment.
    connect(form, &AddChargeForm::added, this, [this] {
        if (m_salonId)
            loadData(*m_salonId);
    });
    showDesktopDialog(this, translate("finances_add_charge", QStringLiteral("Ajouter une charge")), form);
}

// Deletes under the guard and reloads the month on success, so the list and the totals are both
// renewed from the database. The id is a coroutine parameter and so outlives the caller's string.
void FinancesScreen::deleteCharge(const QString &chargeId)
{
    [](QPointer<FinancesScreen> self, QString id) -> QCoro::Task<void> {
        try {
            const std::function<QCoro::Task<void>()> write = [id]() -> QCoro::Task<void> {
                const DatabaseService service;
                co_await service.deleteCharge(id);
            };
            // The coroutine runs on the caller's stack up to its first wait, so the screen still
            // exists here; after the wait it has to be checked.
            QCoro::Task<bool> running = self->m_deleteGuard->run(write);
            const bool deleted = co_await running;
            if (deleted && self && self->m_salonId)
                self->loadData(*self->m_salonId);
        } catch (...) {}
    }(this, chargeId);
}

// Sets every text, icon and visibility from the current members and can be called at any time and
// repeatedly. It starts no load, so a language or salon change can use it to redraw.
void FinancesScreen::refresh()
{
    m_title->setText(translate("finances_title", QStringLiteral("Finances")));
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // The arrows point the way the months go in the reading direction.
    m_prevButton->setIcon(MaterialIcon::icon(
        rightToLeft ? QStringLiteral("chevron_right") : QStringLiteral("chevron_left"), QColor::fromRgba(kText), 24));
    m_nextButton->setIcon(MaterialIcon::icon(
        rightToLeft ? QStringLiteral("chevron_left") : QStringLiteral("chevron_right"), QColor::fromRgba(kText), 24));
    m_prevButton->setAccessibleName(QStringLiteral("‹"));
    m_nextButton->setAccessibleName(QStringLiteral("›"));
    // Any day of the month would do, as only its name and the year are printed; day 1 exists in
    // each month. The locale follows the interface language, not the system's.
    m_monthLabel->setText(QLocale(languageCode()).toString(QDate(m_year, m_month, 1), QStringLiteral("MMMM yyyy")));

    const bool failed = m_loadError.has_value();
    m_ring->setVisible(m_loading && !failed);
    m_errorLabel->setVisible(failed);
    if (failed)
        m_errorLabel->setText(errorLine(*m_loadError));
    // Visible only after a completed load; otherwise the ring or the error stands in its place.
    m_content->setVisible(!m_loading);
    // The texts below sit inside the hidden content, so they can wait: the end of a successful
    // load calls refresh() again.
    if (m_loading)
        return;

    const double revenue = m_revenue.value_or(0.0);
    double charges = 0.0;
    for (const ChargeModel &charge : std::as_const(m_charges))
        charges += charge.amount;
    // Revenue of 5000 with charges of 3000 and 600 gives a net of 1400. The wallet icon is green
    // from 0 upwards and red below, so breaking even shows green.
    const double net = revenue - charges;
    m_revenueCard->setTitle(translate("finances_revenue", QStringLiteral("Revenus")));
    m_revenueCard->setValue(CurrencyHelper::format(revenue, currency()));
    m_chargesCard->setTitle(translate("finances_charges", QStringLiteral("Charges")));
    m_chargesCard->setValue(CurrencyHelper::format(charges, currency()));
    m_netCard->setTitle(translate("finances_net_profit", QStringLiteral("Bénéfice net")));
    m_netCard->setValue(CurrencyHelper::format(net, currency()));
    m_netCard->setIcon(QStringLiteral("account_balance_wallet"), QColor::fromRgba(net >= 0 ? kGreen : kRed));

    m_chargesTitle->setText(translate("finances_charges", QStringLiteral("Charges")));
    m_addButton->setText(translate("common_add", QStringLiteral("Ajouter")));
    m_noCharges->setText(translate("finances_no_charges", QStringLiteral("Aucune charge ce mois.")));
    const int rows = int(m_charges.size());
    m_noCharges->setVisible(rows == 0);
    m_list->setVisible(rows > 0);
    // The list's size hints depend on the row count, so the layout is told to ask for them again;
    // going from 2 rows to 5 raises the preferred height from 128 to 320, with no frame.
    m_list->updateGeometry();
}
