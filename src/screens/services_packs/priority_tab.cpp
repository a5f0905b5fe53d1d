#include "screens/services_packs/priority_tab.h"

#include "models/document_reader.h"
#include "models/embedded_entry.h"
#include "platform/ui/card.h"
#include "platform/ui/divider.h"
#include "platform/ui/pill_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "screens/services_packs/service_members.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "widgets/icon_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLightGrey = 0xFF94A3B8;
constexpr QRgb kBadgeGrey = 0xFFF1F5F9;
constexpr QRgb kDivider = 0xFFF1F5F9;
constexpr QRgb kPaleGreen = 0xFFF3F8F1;
constexpr QRgb kGreen = 0xFF558148;
constexpr int kArrowButtonWidth = 36; // an icon button's width, kept where an arrow is absent

QLabel *rankBadge(int rank, bool first, QWidget *parent)
{
    auto *badge = ui::plainLabel(QStringLiteral("priorityRank"), AppFonts::text(12, QFont::Bold),
                                 first ? 0xFFFFFFFF : kGrey, parent);
    badge->setText(QString::number(rank));
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(26, 26);
    ui::showRoundedFill(badge, QColor::fromRgba(first ? AppTheme::kSeed : kBadgeGrey), 6);
    return badge;
}

} // namespace

PriorityTab::PriorityTab(QWidget *parent)
    : QWidget(parent),
      m_message(ui::plainLabel(QStringLiteral("priorityMessage"), AppFonts::text(15), kLightGrey, this)),
      m_scroll(new QScrollArea(this)), m_hint(nullptr), m_cardColumn(new QVBoxLayout)
{
    setObjectName(QStringLiteral("priorityTab"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_scroll->setObjectName(QStringLiteral("priorityScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *cards = new QWidget;
    cards->setObjectName(QStringLiteral("priorityCards"));
    cards->setLayout(m_cardColumn);
    m_hint = ui::plainLabel(QStringLiteral("priorityHint"), AppFonts::text(13), kGrey, cards);
    m_hint->setWordWrap(true);
    m_cardColumn->setContentsMargins(0, 0, 4, 8);
    m_cardColumn->setSpacing(4);
    m_cardColumn->addWidget(m_hint);
    m_cardColumn->addStretch(1);
    m_scroll->setWidget(cards);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_message, 1);
    column->addWidget(m_scroll, 1);
    refresh();
}

void PriorityTab::setData(const QList<cloud::ValueMap> &services, const QList<TeamMemberModel> &team)
{
    m_services = services;
    m_team = team;
    refresh();
}

void PriorityTab::refresh()
{
    QList<std::pair<qsizetype, QList<TeamMemberModel>>> shown;
    for (qsizetype i = 0; i < m_services.size(); ++i) {
        QList<TeamMemberModel> members = ServiceMembers::ranked(m_services.at(i), m_team);
        if (!members.isEmpty())
            shown.append({i, std::move(members)});
    }
    // A move changes the names on a card, not its rows: the cards stay, with their buttons and
    // the list's scroll position, and only their texts change.
    const bool sameCards =
        shown.size() == m_cards.size()
        && std::equal(shown.cbegin(), shown.cend(), m_cards.cbegin(), [](const auto &wanted, const Card &card) {
               return wanted.first == card.servicePosition && wanted.second.size() == card.members.size();
           });
    if (!sameCards) {
        for (const Card &card : std::as_const(m_cards))
            delete card.widget;
        m_cards.clear();
        for (const auto &[position, members] : shown) {
            m_cards.append(card(m_cards.size(), position, members.size()));
            m_cardColumn->insertWidget(int(m_cards.size()), m_cards.last().widget);
        }
    }
    for (qsizetype i = 0; i < m_cards.size(); ++i)
        fill(m_cards[i], shown.at(i).second);
    m_hint->setText(translate("team_priority_hint",
                              QStringLiteral("Classez les employés par ordre de priorité pour l'auto-assignation.")));
    if (m_services.isEmpty())
        m_message->setText(translate("salon_no_services", QStringLiteral("Aucun service configuré.")));
    else
        m_message->setText(translate("team_no_services", QStringLiteral("Aucun service avec membres assignés")));
    m_message->setVisible(m_cards.isEmpty());
    m_scroll->setVisible(!m_cards.isEmpty());
}

PriorityTab::Card PriorityTab::card(qsizetype cardIndex, qsizetype servicePosition, qsizetype memberCount)
{
    Card result;
    result.servicePosition = servicePosition;
    auto *card = new ui::Card(m_scroll->widget());
    result.widget = card;
    card->setObjectName(QStringLiteral("priorityCard_%1").arg(servicePosition));
    card->setRadius(14);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(18 + ui::Card::kShadowMargin, 14 + ui::Card::kShadowMargin, 14 + ui::Card::kShadowMargin,
                               10 + ui::Card::kShadowMargin);
    column->setSpacing(6);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    result.name = ui::plainLabel(QStringLiteral("priorityServiceName"), AppFonts::text(15, QFont::Bold), kText, card);
    result.details = ui::plainLabel(QStringLiteral("priorityServiceDetails"), AppFonts::text(12), kGrey, card);
    titles->addWidget(result.name);
    titles->addWidget(result.details);
    header->addLayout(titles, 1);
    result.count =
        ui::pillLabel(QStringLiteral("priorityMemberCount"), AppFonts::text(12, QFont::Bold), kGreen, kPaleGreen, card);
    header->addWidget(result.count, 0, Qt::AlignVCenter);
    column->addLayout(header);

    column->addWidget(ui::divider(card, QColor::fromRgba(kDivider)));

    const QString up = translate("services_priority_up", QStringLiteral("Monter"));
    const QString down = translate("services_priority_down", QStringLiteral("Descendre"));
    for (qsizetype row = 0; row < memberCount; ++row) {
        auto *line = new QHBoxLayout;
        line->setSpacing(10);
        line->addWidget(rankBadge(int(row) + 1, row == 0, card));
        QLabel *memberName =
            ui::plainLabel(QStringLiteral("priorityMemberName"),
                           AppFonts::text(14, row == 0 ? QFont::DemiBold : QFont::Normal), kText, card);
        result.memberNames.append(memberName);
        line->addWidget(memberName, 1);
        const auto arrow = [&](const QString &object, const QString &icon, const QString &label, int step,
                               bool present) {
            if (!present) {
                line->addSpacing(kArrowButtonWidth);
                return;
            }
            QToolButton *button = iconButton(QStringLiteral("%1_%2").arg(object).arg(row), icon, kGrey, label, card);
            connect(button, &QToolButton::clicked, this, [this, cardIndex, row, step] {
                const Card &shown = m_cards.at(cardIndex);
                Q_EMIT moveRequested(shown.servicePosition, shown.members, row, step);
            });
            line->addWidget(button);
        };
        arrow(QStringLiteral("priorityUp"), QStringLiteral("arrow_upward"), up, -1, row > 0);
        arrow(QStringLiteral("priorityDown"), QStringLiteral("arrow_downward"), down, +1, row + 1 < memberCount);
        column->addLayout(line);
    }
    return result;
}

void PriorityTab::fill(Card &card, const QList<TeamMemberModel> &members) const
{
    card.members = members;
    const EmbeddedEntry service(m_services.at(card.servicePosition));
    card.name->setText(service.serviceName());
    const cloud::Value *duration = service.present(QStringLiteral("duration"));
    card.details->setText(service.text(QStringLiteral("category"), QString()) + QStringLiteral(" · ")
                          + (duration ? DocumentReader::textForm(*duration) : QStringLiteral("30"))
                          + QStringLiteral(" min"));
    card.count->setText(QString::number(members.size()));
    for (qsizetype row = 0; row < members.size(); ++row)
        card.memberNames.at(row)->setText(members.at(row).name);
}
