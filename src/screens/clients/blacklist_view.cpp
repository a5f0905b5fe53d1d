/*
 * Shows a salon's blocked clients and lets the owner block or unblock one. setSalon picks the page
 * and the salon id; while the view is visible, listen subscribes to that salon's document, and
 * each snapshot passes through BlacklistEntry::listOf and showEntries into the model. The delegate
 * draws the rows and turns a click on the painted button into a signal that starts unblock. A
 * write doesn't touch the model here: the row goes when a later snapshot no longer holds it.
 */
#include "screens/clients/blacklist_view.h"

#include "platform/clock.h"
#include "platform/cloud/database.h"
#include "platform/cloud/field_value.h"
#include "platform/cloud/snapshot.h"
#include "platform/ui/centred_page.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "screens/clients/block_client_form.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "services/document_id.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "theme/page_colors.h"
#include "utils/failure_message.h"
#include "widgets/desktop_dialog.h"
#include "widgets/empty_state.h"
#include "widgets/styled_buttons.h"
#include "widgets/text_painting.h"
#include "widgets/write_guard.h"

#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Indexes into m_states, so the order must match the addWidget calls in the constructor.
enum Page { kRing, kError, kEmptyArea, kContent };
constexpr int kDisc = 40;

// An entry without a usable timestamp shows today's date. Both dates are converted to local time
// first, since near midnight the day can differ from the stored one.
QString blockedOn(const BlacklistEntry &entry)
{
    const QDate date =
        entry.blockedAt ? entry.blockedAt->toDateTime().toLocalTime().date() : Clock::now().toLocalTime().date();
    return fillPlaceholders(translate("clients_blocked_on", QStringLiteral("Bloqué le {date}")),
                            {{QStringLiteral("date"), date.toString(QStringLiteral("dd/MM/yyyy"))}});
}

// Only a missing name gets the fallback word; a name stored as an empty string is shown empty.
QString shownName(const BlacklistEntry &entry)
{
    return entry.name.value_or(translate("common_unknown", QStringLiteral("Inconnu")));
}

QString unblockText()
{
    return translate("clients_unblock", QStringLiteral("Débloquer"));
}

// Shared by unblockButton, which measures the text, and paint, which draws it, so the button
// always fits its label.
QFont unblockFont()
{
    return AppFonts::text(14, QFont::DemiBold);
}

} // namespace

// Rows are identified by the entry's key, which listOf makes unique even for identical elements.
BlacklistModel::BlacklistModel(QObject *parent)
    : KeyedListModel<BlacklistEntry>([](const BlacklistEntry &entry) { return entry.key; }, parent)
{}

QVariant BlacklistModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return shownName(at(index.row()));
    return {};
}

BlacklistDelegate::BlacklistDelegate(BlacklistModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{}

QSize BlacklistDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {400, kRowHeight};
}

// Both paint and editorEvent take the rectangle from here, so the clickable area is the drawn one.
// The width follows the translated text plus 28 pixels. In a 400 by 78 row at the origin, a text
// 70 wide gives a button 98 wide from x 293 to 390 and y 20 to 55, before mirroring for right to
// left.
QRect BlacklistDelegate::unblockButton(const QRect &row, Qt::LayoutDirection direction)
{
    const int width = QFontMetrics(unblockFont()).horizontalAdvance(unblockText()) + 28;
    QRect button(row.right() - 8 - width, row.center().y() - 18, width, 36);
    return QStyle::visualRect(direction, row, button);
}

void BlacklistDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= m_model->rowCount())
        return;
    const BlacklistEntry &entry = m_model->at(index.row());
    const QRect row = option.rect;
    const Qt::LayoutDirection direction = option.direction;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // The divider separates rows, so the last one has none.
    if (index.row() + 1 < m_model->rowCount())
        painter->fillRect(QRect(row.left(), row.bottom(), row.width(), 1), QColor::fromRgba(PageColors::kDivider));

    const QRect disc =
        QStyle::visualRect(direction, row, QRect(row.left() + 8, row.center().y() - kDisc / 2, kDisc, kDisc));
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(PageColors::kPaleRed));
    painter->drawEllipse(disc);
    MaterialIcon::paint(*painter, QRectF(disc).adjusted(9, 9, -9, -9), QStringLiteral("block"),
                        QColor::fromRgba(PageColors::kRed));

    const QRect button = unblockButton(row, direction);
    const int textStart = row.left() + 8 + kDisc + 14;
    // The text area stops 12 pixels short of the button and can't get a negative width in a narrow
    // row. With rows 78 high it is 58 high, which gives three lines of 19.
    const QRect texts =
        QStyle::visualRect(direction, row,
                           QRect(textStart, row.top() + 10,
                                 qMax(0, row.right() - 8 - (button.width() + 12) - textStart), row.height() - 20));
    const Qt::Alignment leading = Qt::AlignLeft | Qt::AlignVCenter;
    const int third = texts.height() / 3;
    painter->setFont(AppFonts::text(14, QFont::DemiBold));
    painter->setPen(QColor::fromRgba(PageColors::kText));
    drawPlainText(*painter, QRect(texts.left(), texts.top(), texts.width(), third), leading, direction,
                  shownName(entry));
    painter->setFont(AppFonts::text(12));
    painter->setPen(QColor::fromRgba(PageColors::kGrey));
    drawPlainText(*painter, QRect(texts.left(), texts.top() + third, texts.width(), third), leading, direction,
                  entry.phone);
    painter->setPen(QColor::fromRgba(PageColors::kLightGrey));
    drawPlainText(*painter, QRect(texts.left(), texts.top() + 2 * third, texts.width(), third), leading, direction,
                  blockedOn(entry));

    // The button is no widget and has no hover state of its own, so the cursor position is
    // compared with its rectangle at paint time. A disabled list gets no veil and a paler label.
    const bool enabled = option.state & QStyle::State_Enabled;
    if ((option.state & QStyle::State_MouseOver) && enabled && option.widget
        && button.contains(option.widget->mapFromGlobal(QCursor::pos()))) {
        QColor veil = QColor::fromRgba(PageColors::kRed);
        veil.setAlpha(20);
        painter->setBrush(veil);
        painter->drawRoundedRect(button, 8, 8);
    }
    QColor red = QColor::fromRgba(PageColors::kRed);
    if (!enabled)
        red.setAlpha(110);
    painter->setPen(red);
    painter->setFont(unblockFont());
    painter->drawText(button, Qt::AlignCenter, unblockText());
    painter->restore();
}

// Acts on the release of the left button inside the painted rectangle, and returns true so that
// the event counts as handled. Other events and clicks elsewhere in the row return false.
bool BlacklistDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                    const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease || !index.isValid() || index.row() >= m_model->rowCount())
        return false;
    auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::LeftButton
        && unblockButton(option.rect, option.direction).contains(mouse->position().toPoint())) {
        Q_EMIT unblockClicked(index.row());
        return true;
    }
    return false;
}

BlacklistView::BlacklistView(QWidget *parent)
    : QWidget(parent), m_states(new QStackedWidget(this)),
      m_error(ui::plainLabel(QStringLiteral("blacklistError"), AppFonts::text(14), PageColors::kGrey, nullptr)),
      m_count(ui::plainLabel(QStringLiteral("blacklistCount"), AppFonts::text(14), PageColors::kGrey, nullptr)),
      m_addButton(filledButton(QStringLiteral("blacklistAddButton"), PageColors::kAccent, nullptr,
                               QStringLiteral("person_off"))),
      m_listStates(new QStackedWidget),
      m_emptyText(ui::plainLabel(QStringLiteral("blacklistEmptyText"), AppFonts::text(14), PageColors::kGrey, nullptr)),
      m_model(new BlacklistModel(this)), m_delegate(new BlacklistDelegate(m_model, this)), m_list(new QListView),
      m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("blacklistView"));
    auto *ring = new ui::ProgressRing;
    ring->setColor(QColor::fromRgba(PageColors::kAccent));
    QWidget *ringPage = ui::centredPage({ring});
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *top = new QHBoxLayout;
    top->addWidget(m_count, 1);
    top->addWidget(m_addButton);
    column->addLayout(top);

    m_list->setObjectName(QStringLiteral("blacklistList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setUniformItemSizes(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Mouse tracking and the hover attribute make the list react to moves without a pressed
    // button, which the painted button's hover veil depends on.
    m_list->setMouseTracking(true);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("QListView { background: white; border: 1px solid %1; border-radius: 14px; }")
                              .arg(QColor::fromRgba(PageColors::kBorder).name()));
    // The empty state must stay at index 0 and the list at index 1, as showEntries selects them by
    // number.
    m_listStates->addWidget(emptyState(QStringLiteral("check_circle"), 48, m_emptyText, nullptr));
    m_listStates->addWidget(m_list);
    column->addWidget(m_listStates, 1);

    m_states->addWidget(ringPage);
    m_states->addWidget(m_error);
    m_states->addWidget(new QWidget);
    m_states->addWidget(content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_states);

    m_guard->addControl(m_list);
    connect(m_addButton, &QPushButton::clicked, this, [this] { showBlockDialog(); });
    // unblock takes the entry by value, so a snapshot that replaces the model's rows during the
    // write can't change what is being removed.
    connect(m_delegate, &BlacklistDelegate::unblockClicked, this, [this](int row) { unblock(m_model->at(row)); });
    ui::retranslateWith(this, [this] { refreshTexts(); });
}

// A loaded value without a salon clears the id and shows the blank page. Loading and error states
// only switch the page: the id stays, and so does a running subscription. A hidden view just
// records the id, and showEvent starts listening later.
void BlacklistView::setSalon(const state::AsyncValue<std::optional<SalonModel>> &salon)
{
    salon.when(
        [this](const std::optional<SalonModel> &value) {
            m_salonId = value ? std::optional<QString>(value->id) : std::nullopt;
            m_states->setCurrentIndex(m_salonId ? kContent : kEmptyArea);
        },
        [this](std::exception_ptr error) {
            m_error->setText(errorLine(error));
            m_states->setCurrentIndex(kError);
        },
        [this] { m_states->setCurrentIndex(kRing); });
    if (isVisible())
        listen();
}

void BlacklistView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    listen();
}

// The id must be cleared with the subscription: otherwise listen would take the salon as already
// followed on the next show and return without subscribing.
void BlacklistView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_subscription.cancel();
    m_listenedSalonId.clear();
}

// Safe to call repeatedly: it subscribes only when the salon differs from the one followed.
// Without a salon it stops listening and empties the list.
void BlacklistView::listen()
{
    if (!m_salonId) {
        m_subscription.cancel();
        m_listenedSalonId.clear();
        showEntries({});
        return;
    }
    if (*m_salonId == m_listenedSalonId)
        return;
    // The old salon's rows are cleared before subscribing, so they are never shown under the new
    // one.
    m_listenedSalonId = *m_salonId;
    // Until the first snapshot the list reads as empty.
    showEntries({});
    try {
        const cloud::DocumentReference salon =
            cloud::Database::instance().doc(documentPath(QStringLiteral("salons"), *m_salonId));
        // The callbacks may run after the view is gone, so they hold a guarded pointer instead of
        // this.
        const QPointer<BlacklistView> self(this);
        m_subscription = salon.snapshots().listen(
            [self](const cloud::DocumentSnapshot &snapshot) {
                if (self)
                    self->showEntries(BlacklistEntry::listOf(snapshot.exists() ? snapshot.data() : cloud::ValueMap()));
            },
            [self](std::exception_ptr) {
                // A failed read shows the empty list, as a document without blacklist would.
                if (self)
                    self->showEntries({});
            });
    } catch (...) {
        showEntries({});
    }
}

void BlacklistView::showEntries(QList<BlacklistEntry> entries)
{
    // The model is updated first, because the page choice and the count text below both read its
    // row count.
    m_model->update(std::move(entries));
    m_listStates->setCurrentIndex(m_model->rowCount() > 0 ? 1 : 0);
    refreshTexts();
}

// Runs after a change of language as well as after new entries. The rows need an explicit repaint
// because the delegate translates their texts while painting, so nothing in the model changes.
void BlacklistView::refreshTexts()
{
    m_count->setText(fillPlaceholders(translate("clients_n_blocked", QStringLiteral("{count} client(s) bloqué(s)")),
                                      {{QStringLiteral("count"), QString::number(m_model->rowCount())}}));
    m_addButton->setText(translate("clients_add_number", QStringLiteral("Ajouter un numéro")));
    m_emptyText->setText(translate("clients_no_blocked", QStringLiteral("Aucun client bloqué")));
    m_list->viewport()->update();
}

void BlacklistView::showBlockDialog()
{
    if (m_salonId)
        showDesktopDialog(this, BlockClientForm::dialog(*m_salonId));
}

// A coroutine: after the wait for the write the view may no longer exist, so from there on only
// self is used, and only once checked. The salon id is copied before the wait, so a change of
// salon meanwhile can't redirect the write.
QCoro::Task<> BlacklistView::unblock(BlacklistEntry entry)
{
    const QPointer<BlacklistView> self(this);
    try {
        if (!m_salonId)
            co_return;
        const QString salonId = *m_salonId;
        // The removal uses the element as it was read. One rebuilt from name, phone and date would
        // lose other fields and values of an unexpected type, and would then not equal the stored
        // element.
        const cloud::Value removal = cloud::FieldValue::arrayRemove({entry.stored});
        const std::function<QCoro::Task<void>()> write = [salonId, removal]() -> QCoro::Task<void> {
            // Captures live in the lambda object, not in the coroutine's frame, so they are copied
            // to locals before the first wait and stay valid even if that object goes first.
            const QString salon = salonId;
            const cloud::Value change = removal;
            const DatabaseService service;
            co_await service.updateSalonField(salon, QStringLiteral("blacklist"), change);
        };
        co_await m_guard->run(write);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
