/*
 * Shows the state of the salon's card-payment account, with the buttons that fit it. The
 * constructor builds every widget once; refresh() then sets texts, colours and visibility from the
 * stored account and busy flag. setAccount(), setBusy() and a change of language all lead to
 * refresh(), so no caller updates a single widget by itself. The card starts no work of its own:
 * its buttons emit onboardRequested or refreshRequested, and the owner reports back through the
 * two setters.
 */
#include "screens/stripe_connect/status_card.h"

#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/rounded_fill.h"
#include "screens/stripe_connect/connect_texts.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "widgets/busy_button.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kSlate = 0xFF64748B;
constexpr QRgb kGreen = 0xFF388E3C;
constexpr QRgb kOrange = 0xFFF57C00;
constexpr QRgb kDarkOrange = 0xFFE65100;
constexpr QRgb kPaleOrange = 0xFFFFF3E0;
constexpr QRgb kText = 0xFF1E293B;

} // namespace

// The requirements frame is the parent of its label and its list, so it has to be initialised
// before them. Members are initialised in the order the class declares them, not in the order
// written here.
StatusCard::StatusCard(QWidget *parent)
    : ui::Card(parent), m_icon(new QLabel(this)),
      m_title(ui::plainLabel(QStringLiteral("connectStatusTitle"), AppFonts::text(17, QFont::Bold), kText, this)),
      m_subtitle(ui::plainLabel(QStringLiteral("connectStatusSubtitle"), AppFonts::text(13), kSlate, this)),
      m_requirements(new QFrame(this)),
      m_requirementsLabel(ui::plainLabel(QStringLiteral("connectRequirementsLabel"),
                                         AppFonts::text(13, QFont::DemiBold), kDarkOrange, m_requirements)),
      m_requirementsList(
          ui::plainLabel(QStringLiteral("connectRequirementsList"), AppFonts::text(13), kText, m_requirements)),
      m_connectButton(new BusyButton(BusyButton::RingPlace::Icon, this)), m_refreshButton(new QPushButton(this)),
      m_continueButton(new BusyButton(BusyButton::RingPlace::Icon, this))
{
    setObjectName(QStringLiteral("connectStatusCard"));
    setRadius(16);
    m_icon->setObjectName(QStringLiteral("connectStatusIcon"));
    m_icon->setFixedSize(48, 48);
    m_icon->setAlignment(Qt::AlignCenter);
    m_subtitle->setWordWrap(true);
    m_requirementsList->setWordWrap(true);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);

    auto *head = new QHBoxLayout;
    head->setSpacing(14);
    // Aligned to the top so that the icon stays beside the title when the subtitle wraps over
    // several lines.
    head->addWidget(m_icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    head->addLayout(texts, 1);
    column->addLayout(head);

    m_requirements->setObjectName(QStringLiteral("connectRequirements"));
    ui::showRoundedFill(m_requirements, QColor::fromRgba(kPaleOrange), 10);
    auto *requirementsColumn = new QVBoxLayout(m_requirements);
    requirementsColumn->setContentsMargins(14, 12, 14, 12);
    requirementsColumn->setSpacing(6);
    requirementsColumn->addWidget(m_requirementsLabel);
    requirementsColumn->addWidget(m_requirementsList);
    // The frame stays in the layout at all times; while refresh() hides it, it takes no space.
    column->addWidget(m_requirements);

    m_connectButton->setObjectName(QStringLiteral("connectStripeButton"));
    m_refreshButton->setObjectName(QStringLiteral("connectRefreshButton"));
    m_refreshButton->setProperty("variant", QStringLiteral("outlined"));
    m_continueButton->setObjectName(QStringLiteral("connectContinueButton"));
    m_connectButton->setIdleIcon(MaterialIcon::icon(QStringLiteral("open_in_new"), Qt::white, 18));
    m_continueButton->setIdleIcon(MaterialIcon::icon(QStringLiteral("open_in_new"), Qt::white, 18));
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    // The casts give the list one element type. Without them the mix of BusyButton and QPushButton
    // pointers could not be deduced in a range-based for.
    for (QPushButton *button :
         {static_cast<QPushButton *>(m_connectButton), m_refreshButton, static_cast<QPushButton *>(m_continueButton)}) {
        // Ignoring the width hint, together with the equal stretch, gives the visible buttons
        // equal widths however long their translated texts are. A hidden button leaves its share
        // to the others.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);

    // Connecting for the first time and continuing an unfinished setup emit the same signal; the
    // receiver is not told which button was pressed.
    connect(m_connectButton, &QPushButton::clicked, this, &StatusCard::onboardRequested);
    connect(m_continueButton, &QPushButton::clicked, this, &StatusCard::onboardRequested);
    connect(m_refreshButton, &QPushButton::clicked, this, &StatusCard::refreshRequested);
    ui::retranslateWith(this, [this] { refresh(); });
}

// Takes a copy, so the caller's account need not outlive the call.
void StatusCard::setAccount(const ConnectAccount &account)
{
    m_account = account;
    refresh();
}

// Independent of the account: either setter may be called first, since refresh() reads both stored
// values.
void StatusCard::setBusy(bool busy)
{
    m_busy = busy;
    refresh();
}

// Redraws everything from m_account and m_busy, whatever was shown before. Each widget that
// differs between states must therefore be set in every state, or it would keep its look from the
// previous one.
void StatusCard::refresh()
{
    const ConnectAccount::Status status = m_account.status();
    // Slate is the colour of the unconnected state, which is why that case sets none.
    QRgb color = kSlate;
    QString icon;
    switch (status) {
    case ConnectAccount::Status::NotConnected:
        icon = QStringLiteral("link_off");
        m_title->setText(translate("stripe_connect.status_not_connected", QStringLiteral("Non connecté")));
        m_subtitle->setText(translate("stripe_connect.status_not_connected_sub",
                                      QStringLiteral("Connectez Stripe Express pour activer les paiements.")));
        break;
    case ConnectAccount::Status::Active:
        icon = QStringLiteral("check_circle");
        color = kGreen;
        m_title->setText(translate("stripe_connect.status_active", QStringLiteral("Actif")));
        m_subtitle->setText(translate("stripe_connect.status_active_sub",
                                      QStringLiteral("Vous pouvez accepter les paiements par carte.")));
        break;
    case ConnectAccount::Status::Pending:
        icon = QStringLiteral("hourglass_empty");
        color = kOrange;
        m_title->setText(translate("stripe_connect.status_pending", QStringLiteral("Configuration en cours")));
        // A reason given by the server takes the place of the general hint. It is looked up in
        // this state alone, so an active account does not show one.
        m_subtitle->setText(m_account.disabledReason
                                ? translateDisabledReason(*m_account.disabledReason, AppLocalizations::current().get())
                                : translate("stripe_connect.status_pending_sub",
                                            QStringLiteral("Complétez les informations demandées par Stripe.")));
        break;
    }
    m_icon->setPixmap(MaterialIcon::pixmap(icon, QColor::fromRgba(color), 26));
    QColor tint = QColor::fromRgba(color);
    // The icon's background is its own colour at 10 % opacity, so it follows the status without a
    // second set of colours.
    tint.setAlphaF(0.10);
    ui::showRoundedFill(m_icon, tint, 12);
    m_icon->setProperty("statusColor", QColor::fromRgba(color));

    // The list belongs to the pending state. Codes that come with an active or unconnected account
    // are not shown, and an empty list hides the whole frame.
    const bool showRequirements =
        status == ConnectAccount::Status::Pending && !m_account.requirementsCurrentlyDue.isEmpty();
    m_requirements->setVisible(showRequirements);
    if (showRequirements) {
        m_requirementsLabel->setText(translate("stripe_connect.requirements_label", QStringLiteral("À fournir :")));
        QStringList lines;
        // Held in a local for the whole loop, so that the raw pointer passed on stays valid. When
        // it is null, translateRequirement() uses the French texts.
        const auto table = AppLocalizations::current();
        // mid() stops at the end of a shorter list. Codes beyond the limit are left out without a
        // notice, and those shown keep the server's order.
        for (const QString &code : m_account.requirementsCurrentlyDue.mid(0, kShownRequirements))
            lines.append(QStringLiteral("• ") + translateRequirement(code, table.get()));
        m_requirementsList->setText(lines.join(QLatin1Char('\n')));
    }

    m_connectButton->setText(translate("stripe_connect.connect", QStringLiteral("Connecter Stripe")));
    m_refreshButton->setText(translate("stripe_connect.refresh", QStringLiteral("Actualiser")));
    m_continueButton->setText(
        translate("stripe_connect.continue_onboarding", QStringLiteral("Continuer la configuration")));
    // The icon appears only beside the continue button. In the other states it is set to an empty
    // icon, which also clears one left from an earlier pending state.
    m_refreshButton->setIcon(status == ConnectAccount::Status::Pending
                                 ? MaterialIcon::icon(QStringLiteral("refresh"), AppTheme::scheme().primary, 18)
                                 : QIcon());
    // An unconnected account shows the connect button alone, an active one the refresh button
    // alone, and a pending one refresh and continue side by side.
    m_connectButton->setVisible(status == ConnectAccount::Status::NotConnected);
    m_refreshButton->setVisible(status != ConnectAccount::Status::NotConnected);
    m_continueButton->setVisible(status == ConnectAccount::Status::Pending);
    // Set on both busy buttons even though at most one of them is visible, so a change of status
    // during a request carries the busy look over to the button that appears.
    m_connectButton->setBusy(m_busy);
    m_continueButton->setBusy(m_busy);
    // The refresh button is a plain button without a busy look, so it is disabled for that time
    // instead.
    m_refreshButton->setEnabled(!m_busy);
}
