/*
 * Shows, for the salon's services, the members in the order of their priority, with arrows to move
 * them. present() receives the salon and team states and picks one of four pages; for the list it
 * stores the data and has rebuild() recreate the cards through serviceCard(). An arrow starts
 * moveMember(), which computes the new order and writes it through the WriteGuard. It does not
 * reorder the rows itself: they change when the list is rebuilt from the salon given to present().
 */
#include "screens/team/service_priority_view.h"

#include "platform/ui/centred_page.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/rounded_fill.h"
#include "screens/team/member_priority.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "services/member_priority.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "theme/page_colors.h"
#include "utils/failure_message.h"
#include "widgets/write_guard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Indices into m_states: the values must follow the order of the addWidget() calls in the
// constructor.
enum Page { kRing, kMessage, kEmpty, kList };

QString textOf(const cloud::ValueMap &entry, const QString &key)
{
    const cloud::Value *value = entry.find(key);
    return value && value->type() == cloud::Value::Type::String ? value->toString() : QString();
}

// Text of the duration in minutes, 30 when it is missing or not a number. Integers and doubles are
// printed by their own type: 45 gives "45" and 22.5 gives "22.5".
QString durationOf(const cloud::ValueMap &entry)
{
    const cloud::Value *value = entry.find(QStringLiteral("duration"));
    if (!value || !value->isNumber())
        return QStringLiteral("30");
    return value->type() == cloud::Value::Type::Integer ? QString::number(value->toInteger())
                                                        : QString::number(value->toDouble());
}

// The button shows an icon without text, so the tip also serves as its accessible name.
QToolButton *arrowButton(const QString &objectName, const QString &icon, const QString &tip, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setIcon(MaterialIcon::icon(icon, QColor::fromRgba(PageColors::kGrey), 20));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setFixedSize(32, 32);
    return button;
}

} // namespace

// m_cards is built on m_list, and members are initialised in the order of their declaration, so
// m_list has to be declared first.
ServicePriorityView::ServicePriorityView(QWidget *parent)
    : QWidget(parent), m_states(new QStackedWidget(this)),
      m_message(ui::plainLabel(QStringLiteral("priorityMessage"), AppFonts::text(14), PageColors::kGrey, this)),
      m_list(new QWidget), m_cards(new QVBoxLayout(m_list)), m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("servicePriorityView"));
    auto *ring = new ui::ProgressRing;
    ring->setColor(QColor::fromRgba(PageColors::kAccent));
    QWidget *ringPage = ui::centredPage({ring});
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("priorityScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_list->setObjectName(QStringLiteral("priorityList"));
    m_cards->setContentsMargins(0, 0, 4, 16);
    m_cards->setSpacing(12);
    // Pushes the cards to the top. It must remain the last item of the layout: rebuild() clears
    // down to it and inserts before it.
    m_cards->addStretch(1);
    scroll->setWidget(m_list);
    m_states->addWidget(ringPage);
    m_states->addWidget(m_message);
    // The blank page for kEmpty.
    m_states->addWidget(new QWidget);
    m_states->addWidget(scroll);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_states);
    // The whole list is registered as one control, so the arrows need no registration when
    // rebuild() replaces them.
    m_guard->addControl(m_list);
    // Cards take their translated texts when they are made, so a change of language means making
    // them again.
    ui::retranslateWith(this, [this] { rebuildWhenShown(); });
}

// Puts off the work while the view is hidden; m_stale remembers it for showEvent().
void ServicePriorityView::rebuildWhenShown()
{
    m_stale = !isVisible();
    if (!m_stale)
        rebuild();
}

void ServicePriorityView::showEvent(QShowEvent *event)
{
    // Cleared first, so showing the view again without new data does not rebuild the cards.
    if (m_stale) {
        m_stale = false;
        rebuild();
    }
    QWidget::showEvent(event);
}

// The salon is settled before the team is looked at: its error, wait or absence decides the page
// whatever the team's state. An error is tested before a value, so a state holding both shows the
// message.
void ServicePriorityView::present(const state::AsyncValue<std::optional<SalonModel>> &salon,
                                  const state::AsyncValue<QList<TeamMemberModel>> &team)
{
    if (salon.hasError()) {
        m_message->setText(errorLine(salon.error()));
        m_states->setCurrentIndex(kMessage);
        return;
    }
    if (!salon.hasValue()) {
        m_states->setCurrentIndex(kRing);
        return;
    }
    m_salon = *salon.value();
    // Loaded, but there is no salon; this differs from the state without a value above, which is
    // still waiting.
    if (!m_salon) {
        m_states->setCurrentIndex(kEmpty);
        return;
    }
    if (team.hasError()) {
        m_message->setText(errorLine(team.error()));
        m_states->setCurrentIndex(kMessage);
        return;
    }
    if (!team.hasValue()) {
        m_states->setCurrentIndex(kRing);
        return;
    }
    m_team = *team.value();
    // The cards are brought up to date before the page is switched, so a visible view does not
    // show the old ones first.
    rebuildWhenShown();
    m_states->setCurrentIndex(kList);
}

void ServicePriorityView::rebuild()
{
    // Stops at one item, the stretch. takeAt() removes an item from the layout without deleting
    // anything, so both the widget and its item are deleted here.
    while (m_cards->count() > 1) {
        QLayoutItem *item = m_cards->takeAt(0);
        delete item->widget();
        delete item;
    }
    if (!m_salon)
        return;
    // `i` is the position in the salon's full list, not among the cards shown: if the second of
    // three services is skipped, the cards carry 0 and 2. moveMember() needs that position to find
    // and write the right service.
    for (qsizetype i = 0; i < m_salon->services.size(); ++i) {
        const cloud::ValueMap &service = m_salon->services.at(i);
        // Services reserved to one client are not offered for booking at large.
        if (service.find(QStringLiteral("visibleTo")))
            continue;
        // Inserts just before the stretch, which keeps the services in their order.
        m_cards->insertWidget(m_cards->count() - 1, serviceCard(i, service, memberPriorityRows(service, m_team)));
    }
}

// Builds one card: a header with name, details and number of members, then a row per member. The
// order of `rows` is taken as the ranking; nothing is sorted here.
QWidget *ServicePriorityView::serviceCard(qsizetype serviceIndex, const cloud::ValueMap &service,
                                          const QList<TeamMemberModel> &rows)
{
    auto *card = new QFrame(m_list);
    card->setObjectName(QStringLiteral("priorityCard_%1").arg(serviceIndex));
    // The selector names this card, so the border is not inherited by the labels and rows inside
    // it. It uses the object name, which must therefore be set first.
    card->setStyleSheet(QStringLiteral("#%1 { background: white; border: 1px solid %2; border-radius: 14px; }")
                            .arg(card->objectName(), QColor::fromRgba(PageColors::kBorder).name()));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(18, 14, 18, 14);
    column->setSpacing(8);

    const QString name = textOf(service, QStringLiteral("name"));
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *title =
        ui::plainLabel(QStringLiteral("priorityServiceName"), AppFonts::text(15, QFont::Bold), PageColors::kText, card);
    title->setText(name);
    auto *details =
        ui::plainLabel(QStringLiteral("priorityServiceDetails"), AppFonts::text(12), PageColors::kGrey, card);
    details->setText(textOf(service, QStringLiteral("category")) + QStringLiteral(" · ") + durationOf(service)
                     + QStringLiteral(" min"));
    auto *badge = ui::plainLabel(QStringLiteral("priorityServiceCount"), AppFonts::text(12, QFont::Bold),
                                 PageColors::kAccent, card);
    // Counts the distinct names assigned, including those without a matching team member.
    badge->setText(QString::number(rows.size()));
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumWidth(26);
    badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px; padding: 2px 8px;")
                             .arg(QColor::fromRgba(PageColors::kAvatarGreen).name()));
    // Labels keep their own width and the free space goes after them: a Latin name in a right to
    // left window then still starts at the leading edge.
    header->addWidget(title);
    header->addWidget(details);
    header->addStretch(1);
    header->addWidget(badge);
    column->addLayout(header);

    const QString up = translate("team_move_up", QStringLiteral("Monter"));
    const QString down = translate("team_move_down", QStringLiteral("Descendre"));
    for (int i = 0; i < rows.size(); ++i) {
        // The member ranked first gets the accent colours.
        const bool first = i == 0;
        auto *row = new QFrame(card);
        row->setObjectName(QStringLiteral("priorityRow_%1").arg(i));
        ui::showRoundedFill(row, QColor::fromRgba(first ? PageColors::kPaleGreen : PageColors::kPaleGrey), 10);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(10, 6, 6, 6);
        line->setSpacing(10);
        auto *position =
            ui::plainLabel(QStringLiteral("priorityPosition"), AppFonts::text(12, QFont::Bold), 0xFFFFFFFF, row);
        position->setText(QString::number(i + 1));
        position->setAlignment(Qt::AlignCenter);
        position->setFixedSize(24, 24);
        ui::showRoundedFill(position, QColor::fromRgba(first ? PageColors::kAccent : PageColors::kLightGrey), 6);
        auto *member = ui::plainLabel(QStringLiteral("priorityMemberName"), AppFonts::text(14), PageColors::kText, row);
        member->setText(rows.at(i).name);
        line->addWidget(position);
        line->addWidget(member);
        line->addStretch(1);
        // No up arrow on the first row and no down arrow on the last; a single member gets
        // neither.
        if (i > 0) {
            QToolButton *button =
                arrowButton(QStringLiteral("priorityUp_%1").arg(i), QStringLiteral("arrow_upward"), up, row);
            // The name and rows are captured by value because the locals end with this call, long
            // before a click.
            connect(button, &QToolButton::clicked, this,
                    [this, serviceIndex, name, rows, i] { moveMember(serviceIndex, name, rows, i, -1); });
            line->addWidget(button);
        }
        if (i + 1 < rows.size()) {
            QToolButton *button =
                arrowButton(QStringLiteral("priorityDown_%1").arg(i), QStringLiteral("arrow_downward"), down, row);
            connect(button, &QToolButton::clicked, this,
                    [this, serviceIndex, name, rows, i] { moveMember(serviceIndex, name, rows, i, 1); });
            line->addWidget(button);
        }
        column->addWidget(row);
    }
    return card;
}

// Moves the member at `index` by `step`, -1 for up and 1 for down, and writes the new order. The
// name and rows are taken by value so that the coroutine's frame owns them: the button whose
// lambda passed them may be deleted during the wait.
QCoro::Task<> ServicePriorityView::moveMember(qsizetype serviceIndex, QString serviceName, QList<TeamMemberModel> rows,
                                              int index, int step)
{
    const QPointer<ServicePriorityView> self(this);
    try {
        // The salon may have been replaced since the card was made, so the position is checked
        // before it is used.
        if (!m_salon || serviceIndex >= m_salon->services.size())
            co_return;
        // The ranking is read from the salon now held, while the rows are those the card showed.
        // No result means there is nothing to write.
        const std::optional<QStringList> moved = MemberPriority::moved(
            MemberPriority::of(m_salon->services.at(serviceIndex)), rows, index, step, MemberPriority::Form::Name);
        if (!moved)
            co_return;
        const QString salonId = m_salon->id;
        const QStringList priority = *moved;
        const std::function<QCoro::Task<void>()> write = [salonId, serviceIndex, serviceName,
                                                          priority]() -> QCoro::Task<void> {
            // Copied into the coroutine's frame, as the captures belong to the lambda object and
            // may not outlast the wait.
            const QString salon = salonId;
            const qsizetype position = serviceIndex;
            const QString name = serviceName;
            const QStringList order = priority;
            const DatabaseService service;
            co_await service.setServiceMemberPriority(salon, position, name, order);
        };
        // The result is not used, and no member is touched after this wait, so success needs no
        // check that the view still exists.
        co_await m_guard->run(write);
    } catch (...) {
        // After a failure the view may be gone, and the message needs a widget to appear on.
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
