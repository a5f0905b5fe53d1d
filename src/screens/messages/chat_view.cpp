/*
 * Shows a conversation and lets the owner answer the requests in it. Live pages come in through
 * showLive and older ones through loadOlder; both go into m_history, from which refreshRows
 * rebuilds the rows and then places the scroll bar. m_placing marks the moves made by this code,
 * so that onScroll does not take them for the owner's. Answers run through m_guard and are noted
 * in m_context, which the delegate holds by address. Each coroutine watches the view with a
 * QPointer, as the view can be destroyed while it waits.
 */
#include "screens/messages/chat_view.h"

#include "platform/state/cells.h"
#include "platform/ui/centred_page.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/rounded_fill.h"
#include "platform/ui/transient_message.h"
#include "providers/owner_providers.h"
#include "screens/messages/approve_request_form.h"
#include "screens/messages/chat_list_view.h"
#include "screens/messages/message_bubble_delegate.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "services/message_service.h"
#include "theme/app_fonts.h"
#include "theme/page_colors.h"
#include "utils/failure_message.h"
#include "utils/name_initial.h"
#include "widgets/desktop_dialog.h"
#include "widgets/write_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// The values are indexes into m_states, so they must follow the order in which the constructor
// adds its pages.
enum Page { kRing, kError, kList };
// A scroll bar this many pixels or fewer from its end still counts as being at the bottom.
constexpr int kBottomSlack = 4;

} // namespace

// The delegate keeps the address of m_context, so a change there needs only a repaint to show. The
// two listeners are registered last, because their callbacks use the widgets, the model and the
// history set up before them.
ChatView::ChatView(state::Container &container, ConversationModel conversation, QString ownerUid, QWidget *parent)
    : QWidget(parent), m_container(container), m_conversation(std::move(conversation)),
      m_history(MessageService::kPageSize),
      m_initial(ui::plainLabel(QStringLiteral("chatInitial"), AppFonts::text(15, QFont::Bold), PageColors::kDarkGreen,
                               nullptr)),
      m_name(ui::elidedLabel(QStringLiteral("chatClientName"), AppFonts::text(16, QFont::DemiBold), PageColors::kText,
                             nullptr)),
      m_states(new QStackedWidget),
      m_error(ui::plainLabel(QStringLiteral("chatError"), AppFonts::text(14), PageColors::kGrey, nullptr)),
      m_model(new ChatRowModel(this)), m_delegate(new MessageBubbleDelegate(m_model, &m_context, this)),
      m_list(new ChatListView), m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("chatView"));
    m_context.ownerUid = std::move(ownerUid);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("chatHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#chatHeader { background: white; border-bottom: 1px solid %1; }")
                              .arg(QColor::fromRgba(PageColors::kBorder).name()));
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(20, 12, 20, 12);
    headerRow->setSpacing(12);
    m_initial->setText(nameInitial(m_conversation.clientName));
    m_initial->setAlignment(Qt::AlignCenter);
    m_initial->setFixedSize(36, 36);
    ui::showRoundedFill(m_initial, QColor::fromRgba(PageColors::kAvatarGreen), 18);
    m_name->setText(m_conversation.clientName);
    headerRow->addWidget(m_initial);
    headerRow->addWidget(m_name, 1);

    auto *ring = new ui::ProgressRing;
    ring->setColor(QColor::fromRgba(PageColors::kAccent));
    QWidget *ringPage = ui::centredPage({ring});
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("chatMessages"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(m_delegate);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->viewport()->setAutoFillBackground(false);
    m_list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    m_list->verticalScrollBar()->setSingleStep(24);
    m_states->addWidget(ringPage);
    m_states->addWidget(m_error);
    m_states->addWidget(m_list);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header);
    column->addWidget(m_states, 1);

    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, &ChatView::onScroll);
    connect(m_delegate, &MessageBubbleDelegate::acceptClicked, this, [this](const QString &id) { accept(id); });
    connect(m_delegate, &MessageBubbleDelegate::refuseClicked, this, [this](const QString &id) { refuse(id); });
    connect(m_guard, &WriteGuard::busyChanged, this, [this](bool busy) {
        m_context.busy = busy;
        m_list->viewport()->update();
    });
    connect(&ui::ImageCache::shared(), &ui::ImageCache::loaded, this, [this](const QUrl &url) { onImage(url, false); });
    connect(&ui::ImageCache::shared(), &ui::ImageCache::failed, this, [this](const QUrl &url) { onImage(url, true); });
    m_spinner.setInterval(33);
    // The progress row is only ever the first one, so repainting row 0 is enough to turn the ring.
    // At 33 ms that makes about 30 frames a second.
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        if (m_model->rowCount() > 0)
            m_list->update(m_model->index(0));
    });

    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &salon) {
            // While there is no value to read, the last known salon and currency stay in use. A
            // value that holds no salon clears m_salon, which makes accept refuse, and puts the
            // currency back to MAD.
            if (!salon.hasValue())
                return;
            m_salon = *salon.value();
            m_context.currency = m_salon ? m_salon->currency : QStringLiteral("MAD");
            m_list->viewport()->update();
        },
        true);
    container.listen(
        conversationMessagesProvider(m_conversation.id), this,
        [this](const state::AsyncValue<QList<MessageModel>> &live) { showLive(live); }, true);
}

void ChatView::showLive(const state::AsyncValue<QList<MessageModel>> &live)
{
    live.when(
        [this](const QList<MessageModel> &messages) {
            // Read before setLive, which turns hasLive true. Only the first page forces the list
            // to the bottom; later ones leave the place to refreshRows, so that an owner reading
            // older messages is not pulled down.
            const bool first = !m_history.hasLive();
            m_history.setLive(messages);
            m_states->setCurrentIndex(kList);
            refreshRows(Anchor::Newest);
            if (first) {
                m_placing = true;
                m_list->scrollToBottom();
                m_placing = false;
            }
        },
        [this](std::exception_ptr error) {
            // The history is left alone, so the next live page brings the older messages back
            // along with it.
            m_error->setText(errorLine(error));
            m_states->setCurrentIndex(kError);
        },
        [this] { m_states->setCurrentIndex(kRing); });
}

void ChatView::refreshRows(Anchor anchor)
{
    QList<ChatRow> rows;
    if (m_loading)
        rows.append(ChatRow::progress());
    for (const MessageModel &message : m_history.merged())
        rows.append(ChatRow{ChatRow::Kind::Message, message});

    QScrollBar *bar = m_list->verticalScrollBar();
    // Measured before the model changes, since the new rows change the bar's range.
    const int value = bar->value();
    const int fromBottom = bar->maximum() - value;
    const bool atBottom = fromBottom <= kBottomSlack;
    // Rows and layout can move the bar through values near the top, which onScroll would otherwise
    // answer by reading an older page.
    m_placing = true;
    m_model->update(std::move(rows));
    // Lays the rows out at once, so that the maximum read below already counts the new ones.
    m_list->doItemsLayout();
    // Bottom keeps the distance to the end: at 50 of 1000 it is 950, and when 600 pixels are added
    // above, the bar goes to 1600 - 950 = 650, on the same messages. Newest goes to the very end
    // if the bar was there, else returns to the same value.
    if (anchor == Anchor::Bottom || atBottom)
        bar->setValue(bar->maximum() - (anchor == Anchor::Bottom ? fromBottom : 0));
    else
        bar->setValue(value);
    m_placing = false;
    if (m_loading)
        m_spinner.start();
    else
        m_spinner.stop();
}

void ChatView::onScroll(int value)
{
    // The tests on m_loading and m_hasMore spare starting a coroutine for each step of a scroll
    // near the top.
    if (m_placing || m_loading || !m_hasMore || value > kLoadDistance)
        return;
    loadOlder();
}

void ChatView::onImage(const QUrl &url, bool failed)
{
    bool shown = false;
    // The image cache is shared, so it also reports images that this chat does not show; those
    // must not cause a new layout.
    for (const ChatRow &row : m_model->rows())
        shown = shown || (row.message.imageUrl && QUrl(*row.message.imageUrl) == url);
    if (!shown)
        return;
    if (failed)
        m_context.failedImages.insert(url);
    // The image's height is known now: the rows below it move, the bottom stays where it was.
    refreshRows(Anchor::Bottom);
}

QCoro::Task<> ChatView::loadOlder()
{
    const QPointer<ChatView> self(this);
    try {
        if (m_loading || !m_hasMore)
            co_return;
        // Without a message there is no time to read back from, so nothing is loaded and m_hasMore
        // stays true for a later try.
        const std::optional<cloud::Timestamp> before = m_history.oldestSentAt();
        if (!before)
            co_return;
        // Set before refreshRows, which adds the progress row and starts the spinner by this flag,
        // and before the wait, so that a second scroll cannot start the same read.
        m_loading = true;
        refreshRows(Anchor::Bottom);
        // What the read needs is copied into locals, which live in the coroutine's frame and so
        // outlast the view.
        const QString conversationId = m_conversation.id;
        const cloud::Timestamp reference = *before;
        const MessageService messages;
        QList<MessageModel> page;
        try {
            page = co_await messages.getOlderMessages(conversationId, reference);
        } catch (...) {
            // Not reported: the next scroll near the top reads again.
            if (self) {
                self->m_loading = false;
                self->refreshRows(Anchor::Bottom);
            }
            co_return;
        }
        // Members may be used again only after this test, as the view may have gone during the
        // read.
        if (!self)
            co_return;
        // Cleared before refreshRows below, so that the progress row leaves in the same update
        // that brings the page in.
        m_loading = false;
        // An empty page means that the beginning is reached; m_hasMore is not set back to true, so
        // this view reads no further.
        if (page.isEmpty())
            m_hasMore = false;
        else
            m_history.putOlder(page);
        refreshRows(Anchor::Bottom);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}

std::optional<MessageModel> ChatView::messageById(const QString &id) const
{
    // Returns a copy, which stays valid when the rows are rebuilt. The progress row is passed
    // over, as it carries only a default message.
    for (const ChatRow &row : m_model->rows()) {
        if (row.kind == ChatRow::Kind::Message && row.message.id == id)
            return row.message;
    }
    return std::nullopt;
}

QCoro::Task<> ChatView::refuse(QString messageId)
{
    const QPointer<ChatView> self(this);
    try {
        const QString conversationId = m_conversation.id;
        const std::function<QCoro::Task<void>()> write = [conversationId, messageId]() -> QCoro::Task<void> {
            // A lambda's captures belong to the lambda object, not to the coroutine it starts.
            // Copying them before the first wait gives the coroutine values of its own.
            const QString conversation = conversationId;
            const QString message = messageId;
            const MessageService messages;
            co_await messages.updateCustomRequest(conversation, message, QStringLiteral("rejected"));
        };
        // On false nothing is noted, so the request keeps the status it had.
        const bool refused = co_await m_guard->run(write);
        if (!self || !refused)
            co_return;
        // The answer given here shows at once, without waiting for the live page to bring the
        // stored status.
        self->m_context.localStatuses.insert(messageId, QStringLiteral("rejected"));
        self->refreshRows(Anchor::Newest);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}

QCoro::Task<> ChatView::accept(QString messageId)
{
    const QPointer<ChatView> self(this);
    try {
        // A copy is taken now because live pages can replace the rows during the waits below,
        // while the form needs the request as it was when clicked. An unknown identifier, or a
        // write already under way, ends the click here.
        const std::optional<MessageModel> request = messageById(messageId);
        if (!request || m_guard->isBusy())
            co_return;
        // The conversation's identifier is written by the client's application: only the
        // signed-in owner's own salon may take a service from it.
        const std::optional<QString> salonId = ConversationModel::salonIdOf(m_conversation.id);
        // Refuses in three cases: no salon is loaded, the identifier yields no salon, or it yields
        // another one. The test comes before any member is read or form opened.
        if (!m_salon || !salonId || *salonId != m_salon->id) {
            ui::showTransientMessage(
                this,
                errorLine(translate("messages_other_salon",
                                    QStringLiteral("Cette conversation ne concerne pas votre salon."))),
                ui::MessageKind::Error);
            co_return;
        }
        const QString salon = *salonId;
        // Shared with the coroutine below, so the list it fills exists as long as either side
        // needs it.
        auto members = std::make_shared<QList<TeamMemberModel>>();
        const std::function<QCoro::Task<void>()> read = [salon, members]() -> QCoro::Task<void> {
            const QString id = salon;
            const std::shared_ptr<QList<TeamMemberModel>> into = members;
            const DatabaseService database;
            const QList<TeamMemberModel> found = co_await database.getActiveTeamMembers(id);
            *into = found;
        };
        const bool readMembers = co_await m_guard->run(read);
        if (!self || !readMembers)
            co_return;
        auto *form = new ApproveRequestForm(m_conversation.id, salon, *request, *members);
        DesktopDialog *dialog = ApproveRequestForm::dialog(form);
        auto showing = showDesktopDialog(this, dialog);
        // The form does the approving itself; here only its result counts. A dialog closed with no
        // result, or with one that is not true, leaves the request unanswered.
        const std::optional<QVariant> approved = co_await std::move(showing);
        if (!self || !approved || !approved->toBool())
            co_return;
        self->m_context.localStatuses.insert(messageId, QStringLiteral("approved"));
        self->refreshRows(Anchor::Newest);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
