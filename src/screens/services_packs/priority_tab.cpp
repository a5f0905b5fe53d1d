#include "screens/services_packs/priority_tab.h"

#include "models/document_reader.h"
#include "models/embedded_entry.h"
#include "platform/ui/card.h"
#include "platform/ui/divider.h"
#include "platform/ui/pill_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "screens/services_packs/member_priority.h"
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

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kLightGrey = 0xFF94A3B8;
constexpr QRgb kBadgeGrey = 0xFFF1F5F9;
constexpr QRgb kDivider = 0xFFF1F5F9;
constexpr QRgb kPaleGreen = 0xFFF3F8F1;
constexpr QRgb kGreen = 0xFF558148;
constexpr int kArrowSize = 20;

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
    // Cards hold only labels and buttons: drawn again from each value.
    qDeleteAll(m_cards);
    m_cards.clear();
    for (qsizetype i = 0; i < m_services.size(); ++i) {
        const QList<TeamMemberModel> members = MemberPriority::rankedMembers(m_services.at(i), m_team);
        if (members.isEmpty())
            continue;
        QWidget *widget = card(i, members);
        m_cardColumn->insertWidget(int(m_cards.size()) + 1, widget);
        m_cards.append(widget);
    }
    m_hint->setText(translate("team_priority_hint",
                              QStringLiteral("Classez les employés par ordre de priorité pour l'auto-assignation.")));
    if (m_services.isEmpty())
        m_message->setText(translate("salon_no_services", QStringLiteral("Aucun service configuré.")));
    else
        m_message->setText(translate("team_no_services", QStringLiteral("Aucun service avec membres assignés")));
    m_message->setVisible(m_cards.isEmpty());
    m_scroll->setVisible(!m_cards.isEmpty());
}

QWidget *PriorityTab::card(qsizetype servicePosition, const QList<TeamMemberModel> &members)
{
    const EmbeddedEntry service(m_services.at(servicePosition));
    auto *card = new ui::Card(m_scroll->widget());
    card->setObjectName(QStringLiteral("priorityCard_%1").arg(servicePosition));
    card->setRadius(14);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(18 + ui::Card::kShadowMargin, 14 + ui::Card::kShadowMargin, 14 + ui::Card::kShadowMargin,
                               10 + ui::Card::kShadowMargin);
    column->setSpacing(6);

    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    QLabel *name = ui::plainLabel(QStringLiteral("priorityServiceName"), AppFonts::text(15, QFont::Bold), kText, card);
    name->setText(service.serviceName());
    QLabel *details = ui::plainLabel(QStringLiteral("priorityServiceDetails"), AppFonts::text(12), kGrey, card);
    const cloud::Value *duration = service.present(QStringLiteral("duration"));
    details->setText(service.text(QStringLiteral("category"), QString()) + QStringLiteral(" · ")
                     + (duration ? DocumentReader::textForm(*duration) : QStringLiteral("30"))
                     + QStringLiteral(" min"));
    titles->addWidget(name);
    titles->addWidget(details);
    header->addLayout(titles, 1);
    QLabel *count =
        ui::pillLabel(QStringLiteral("priorityMemberCount"), AppFonts::text(12, QFont::Bold), kGreen, kPaleGreen, card);
    count->setText(QString::number(members.size()));
    header->addWidget(count, 0, Qt::AlignVCenter);
    column->addLayout(header);

    column->addWidget(ui::divider(card, QColor::fromRgba(kDivider)));

    const QString up = translate("services_priority_up", QStringLiteral("Monter"));
    const QString down = translate("services_priority_down", QStringLiteral("Descendre"));
    for (qsizetype row = 0; row < members.size(); ++row) {
        auto *line = new QHBoxLayout;
        line->setSpacing(10);
        line->addWidget(rankBadge(int(row) + 1, row == 0, card));
        QLabel *memberName =
            ui::plainLabel(QStringLiteral("priorityMemberName"),
                           AppFonts::text(14, row == 0 ? QFont::DemiBold : QFont::Normal), kText, card);
        memberName->setText(members.at(row).name);
        line->addWidget(memberName, 1);
        const auto arrow = [&](const QString &object, const QString &icon, const QString &label, int step,
                               bool present) {
            if (!present) {
                line->addSpacing(kArrowSize + 16);
                return;
            }
            QToolButton *button =
                iconButton(QStringLiteral("%1_%2").arg(object).arg(row), icon, kGrey, label, card, kArrowSize);
            connect(button, &QToolButton::clicked, this, [this, servicePosition, members, row, step] {
                Q_EMIT moveRequested(servicePosition, members, row, step);
            });
            line->addWidget(button);
        };
        arrow(QStringLiteral("priorityUp"), QStringLiteral("arrow_upward"), up, -1, row > 0);
        arrow(QStringLiteral("priorityDown"), QStringLiteral("arrow_downward"), down, +1, row + 1 < members.size());
        column->addLayout(line);
    }
    return card;
}
