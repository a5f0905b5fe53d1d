/*
 * Drives the card-payment page as a stack of views chosen from the state of ownerSalonProvider: a
 * spinner, an error line, the location form while either coordinate is absent, or the status
 * column. The column is fed by a live read of the salon document, and showDocument turns its data
 * into the state of the status card, the help panel and the deposit cards. A refresh discards the
 * function's answer, so a new status reaches the page only through that read. Refresh and
 * onboarding share m_busy and exclude each other. Leaving the status column goes through
 * stopSalonRead, which ends the read.
 */
#include "screens/stripe_connect/stripe_connect_screen.h"

#include "platform/cloud/database.h"
#include "platform/functions/functions.h"
#include "platform/settings/deployment_settings.h"
#include "platform/settings/url_launcher.h"
#include "platform/state/cells.h"
#include "platform/ui/card.h"
#include "platform/ui/centred_page.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/transient_message.h"
#include "providers/owner_providers.h"
#include "screens/stripe_connect/cart_deposit_card.h"
#include "screens/stripe_connect/location_gate.h"
#include "screens/stripe_connect/no_show_deposit_card.h"
#include "screens/stripe_connect/status_card.h"
#include "services/app_localizations.h"
#include "services/document_id.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"
#include "widgets/page_frame.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kRed = 0xFFE53935;
constexpr QRgb kAmberText = 0xFF92400E;
constexpr QRgb kAmberIcon = 0xFFD97706;
constexpr QRgb kWhatsappGreen = 0xFF25D366;
constexpr int kColumnWidth = 720;

const QString kStatusFunction = QStringLiteral("getConnectAccountStatus");
const QString kOnboardingFunction = QStringLiteral("createConnectOnboardingLink");
const QString kSupportMessage =
    QStringLiteral("Bonjour, je souhaite recevoir de l'aide pour configurer les paiements par carte sur Velora.");

// The banner and the help panel are drawn by style sheets, not as cards: they keep the cards'
// shadow margin so that every edge of the column lines up.
QWidget *withCardMargin(QWidget *panel, QWidget *parent)
{
    // Adding the panel to the layout reparents it to this frame, so the frame is the widget to
    // show or hide. Hiding only the panel would leave an empty margin in the column.
    auto *frame = new QWidget(parent);
    auto *layout = new QVBoxLayout(frame);
    constexpr int kMargin = ui::Card::kShadowMargin;
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(panel);
    return frame;
}

QWidget *buildIntro(QWidget *parent)
{
    auto *banner = new QFrame(parent);
    banner->setObjectName(QStringLiteral("connectIntro"));
    // The object name in the selector keeps the gradient off the texts: QLabel derives from
    // QFrame, so a bare QFrame rule would paint each label too.
    banner->setStyleSheet(QStringLiteral("QFrame#connectIntro { border-radius: 16px; background: qlineargradient("
                                         "x1:0, y1:0, x2:1, y2:1, stop:0 #6A9B5C, stop:1 #3F6E35); }"));
    auto *row = new QHBoxLayout(banner);
    row->setContentsMargins(22, 20, 22, 20);
    row->setSpacing(16);
    auto *icon = new QLabel(banner);
    icon->setPixmap(MaterialIcon::pixmap(QStringLiteral("credit_card"), Qt::white, 36));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    auto *title =
        ui::plainLabel(QStringLiteral("connectIntroTitle"), AppFonts::text(18, QFont::Bold), 0xFFFFFFFF, banner);
    auto *body = ui::plainLabel(QStringLiteral("connectIntroBody"), AppFonts::text(13), 0xF2FFFFFF, banner);
    title->setWordWrap(true);
    body->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    ui::retranslateWith(banner, [title, body] {
        title->setText(translate("stripe_connect.intro_title", QStringLiteral("Paiements par carte (Stripe)")));
        body->setText(translate("stripe_connect.intro_body",
                                QStringLiteral("Connectez Stripe Express pour accepter les paiements par carte "
                                               "(acompte ou montant total) pour les réservations et la boutique. "
                                               "Les fonds sont versés directement sur votre compte bancaire.")));
    });
    return banner;
}

// Hands the button back through action, which must not be null, so that the constructor can
// connect it to contactSupport. The panel itself knows nothing of the screen.
QWidget *buildSupportHelpCard(QWidget *parent, QPushButton **action)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("connectSupportCard"));
    card->setStyleSheet(QStringLiteral(
        "QFrame#connectSupportCard { background: #FFFBEB; border: 1px solid #FCD34D; border-radius: 16px; }"));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);
    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *icon = new QLabel(card);
    icon->setPixmap(MaterialIcon::pixmap(QStringLiteral("support_agent"), QColor::fromRgba(kAmberIcon), 24));
    head->addWidget(icon);
    auto *title =
        ui::plainLabel(QStringLiteral("connectSupportTitle"), AppFonts::text(15, QFont::Bold), kAmberText, card);
    title->setWordWrap(true);
    head->addWidget(title, 1);
    column->addLayout(head);
    auto *body = ui::plainLabel(QStringLiteral("connectSupportBody"), AppFonts::text(13), kAmberText, card);
    body->setWordWrap(true);
    column->addWidget(body);
    auto *button = new QPushButton(card);
    button->setObjectName(QStringLiteral("connectSupportButton"));
    button->setIcon(MaterialIcon::icon(QStringLiteral("chat"), Qt::white, 18));
    // name() yields #rrggbb without the alpha byte, here #25d366. The hover shade is written out
    // separately and does not follow kWhatsappGreen.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; } QPushButton:hover { background: #1EBE5A; }")
                              .arg(QColor::fromRgba(kWhatsappGreen).name()));
    column->addWidget(button);
    ui::retranslateWith(card, [title, body, button] {
        title->setText(
            translate("stripe_connect.support_title", QStringLiteral("Besoin d'aide pour la configuration ?")));
        body->setText(translate("stripe_connect.support_body",
                                QStringLiteral("Si vous souhaitez de l'aide pour configurer les paiements par carte "
                                               "sur votre salon, notre équipe vous accompagne sur WhatsApp.")));
        button->setText(translate("stripe_connect.support_cta", QStringLiteral("Contacter le support")));
    });
    *action = button;
    return card;
}

} // namespace

StripeConnectScreen::StripeConnectScreen(state::Container &container, QWidget *parent)
    : QWidget(parent), m_stack(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("stripeConnectScreen"));
    PageFrame::paintBackground(this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_stack);

    auto *ring = new ui::ProgressRing;
    ring->setObjectName(QStringLiteral("stripeConnectLoading"));
    m_loadingPage = ui::centredPage({ring}, m_stack);
    m_stack->addWidget(m_loadingPage);

    m_errorLabel = ui::plainLabel(QStringLiteral("stripeConnectError"), AppFonts::text(14), kRed, nullptr);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    // This is the second page added, so its index is 1, the number the salon listener uses to show
    // errors. Pages added later, such as the location form, go to the end and leave that index
    // alone; a page put in before this one would shift it.
    m_stack->addWidget(ui::centredPage({m_errorLabel}, m_stack));

    // The status content: the title, then a column at most 720 wide.
    auto *frame = new PageFrame(QStringLiteral("stripeConnect"), 20, m_stack);
    m_statusPage = frame;
    QWidget *page = frame->page();
    QVBoxLayout *pageColumn = frame->column();
    m_title = ui::plainLabel(QStringLiteral("stripeConnectTitle"), AppFonts::text(26, QFont::Bold), kText, page);
    // The cards leave this margin for their shadow, so the title takes the same inset to line up
    // with their visible edges.
    m_title->setContentsMargins(ui::Card::kShadowMargin, 0, ui::Card::kShadowMargin, 0);
    pageColumn->addWidget(m_title);
    auto *content = new QWidget(page);
    content->setObjectName(QStringLiteral("stripeConnectColumn"));
    content->setMaximumWidth(kColumnWidth);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(withCardMargin(buildIntro(content), content));
    m_statusCard = new StatusCard(content);
    column->addWidget(m_statusCard);
    QPushButton *supportButton = nullptr;
    m_supportCard = withCardMargin(buildSupportHelpCard(content, &supportButton), content);
    column->addWidget(m_supportCard);
    // Stays empty until showDocument finds charges enabled and adds the two deposit cards, which
    // therefore come below the help panel's place.
    m_depositColumn = new QVBoxLayout;
    m_depositColumn->setSpacing(16);
    column->addLayout(m_depositColumn);
    // A stretch rather than an alignment, so that wrapped texts get their height for the width.
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *leading = new QHBoxLayout;
    // The content gets 100 of 101 shares until it reaches its maximum width, and the stretch takes
    // the rest. At 505 pixels that is about 500 for the content and 5 for the stretch; at 1000 the
    // content stops at 720.
    leading->addWidget(content, 100);
    leading->addStretch(1);
    pageColumn->addLayout(leading);
    pageColumn->addStretch(1);
    m_stack->addWidget(m_statusPage);

    connect(m_statusCard, &StatusCard::onboardRequested, this, &StripeConnectScreen::onboard);
    connect(m_statusCard, &StatusCard::refreshRequested, this, &StripeConnectScreen::refresh);
    connect(supportButton, &QPushButton::clicked, this, &StripeConnectScreen::contactSupport);
    ui::retranslateWith(
        this, [this] { m_title->setText(translate("stripe_connect.title", QStringLiteral("Paiements par carte"))); });

    // Asks the server to bring the account up to date as soon as the page is built, without
    // waiting for the salon. Nothing is passed on from here: a changed status shows up through the
    // document read.
    syncStatusSilently();
    // Registered after all the widgets exist, since the callback touches the stack, the error
    // label and the status card.
    container.listen(
        ownerSalonProvider, this,
        [this](const state::AsyncValue<std::optional<SalonModel>> &value) {
            // Only a first load shows the spinner. A reload that still holds a value falls through
            // to the code below, so the column and its live read stay in place.
            if (value.isLoading() && !value.hasValue()) {
                stopSalonRead();
                m_stack->setCurrentWidget(m_loadingPage);
                return;
            }
            // A settled error replaces the page even when an older value is still held. While a
            // retry is loading the error is passed over, and the spinner or the held value shows
            // instead.
            if (value.hasError() && !value.isLoading()) {
                stopSalonRead();
                m_errorLabel->setText(errorLine(value.error()));
                m_stack->setCurrentIndex(1);
                return;
            }
            // A provider that has settled without a salon is treated like one still loading: the
            // spinner stays until a salon arrives.
            const std::optional<SalonModel> salon = value.hasValue() ? *value.value() : std::nullopt;
            if (!salon) {
                stopSalonRead();
                m_stack->setCurrentWidget(m_loadingPage);
                return;
            }
            // Stored before the status content is shown, because showDocument passes it to the
            // cart deposit card when it builds that card.
            m_currency = salon->currency;
            if (!salon->latitude || !salon->longitude)
                showLocationGate(salon->id);
            else
                showStatusContent(salon->id);
        },
        true);
}

void StripeConnectScreen::showLocationGate(const QString &salonId)
{
    // No document is read while the form is up; clearing the read's id also makes
    // showStatusContent start a new read once the position is known.
    stopSalonRead();
    // The form is kept as long as the salon id is the same, so a repeated provider update does not
    // throw away what is being entered. Another id gets a new form.
    if (!m_gate || m_gateSalonId != salonId) {
        if (m_gate)
            m_gate->deleteLater();
        m_gate = new LocationGate(salonId, m_stack);
        m_gateSalonId = salonId;
        m_stack->addWidget(m_gate);
    }
    m_stack->setCurrentWidget(m_gate);
}

void StripeConnectScreen::showStatusContent(const QString &salonId)
{
    // The pointer is cleared at once because deleteLater leaves the form alive until the event
    // loop runs. Otherwise showLocationGate could take up a form that is about to be destroyed.
    if (m_gate) {
        m_gate->hide();
        m_gate->deleteLater();
        m_gate = nullptr;
    }
    m_stack->setCurrentWidget(m_statusPage);
    // The provider can report the same salon many times. Returning here keeps the running read and
    // avoids flashing the empty document in between.
    if (m_readSalonId == salonId)
        return;
    // The old read must end before the new id is stored, since stopSalonRead also resets
    // m_readSalonId.
    stopSalonRead();
    m_readSalonId = salonId;
    // Until the document arrives, and after a failed read, the page shows an empty document.
    showDocument({});
    // The callbacks hold a guarded pointer instead of this, so a snapshot or error delivered after
    // the screen is destroyed does nothing.
    const QPointer<StripeConnectScreen> self(this);
    try {
        m_salonRead = cloud::Database::instance()
                          .doc(documentPath(QStringLiteral("salons"), salonId))
                          .snapshots()
                          .listen(
                              [self](const cloud::DocumentSnapshot &snapshot) {
                                  if (self)
                                      self->showDocument(snapshot.exists() ? snapshot.data() : cloud::ValueMap());
                              },
                              [self](std::exception_ptr) {
                                  if (self)
                                      self->showDocument({});
                              });
    } catch (...) {}
}

// Cancels the read and forgets its salon together. If the id stayed behind, showStatusContent
// would take the read for a live one and return early.
void StripeConnectScreen::stopSalonRead()
{
    m_salonRead.cancel();
    m_readSalonId.reset();
}

// Applies one state of the salon document to the whole column. It runs for the placeholder
// document as well as for each snapshot, so it has to cope with being called repeatedly with the
// same data.
void StripeConnectScreen::showDocument(const cloud::ValueMap &salon)
{
    const ConnectAccount account = ConnectAccount::fromSalonDocument(salon);
    m_statusCard->setAccount(account);
    m_supportCard->setVisible(!account.chargesEnabled);
    if (!account.chargesEnabled) {
        // The cards' typed values go with them; they start afresh when payments come back on.
        for (QWidget *card :
             {static_cast<QWidget *>(m_cartDepositCard.data()), static_cast<QWidget *>(m_noShowDepositCard.data())}) {
            // Hidden immediately because the deletion waits for the event loop, and the cards
            // would otherwise stay on screen until then.
            if (card) {
                card->hide();
                card->deleteLater();
            }
        }
        // Cleared by hand rather than left to QPointer, which becomes null only on the actual
        // deletion. A snapshot that enables charges before that must find null here to build new
        // cards.
        m_cartDepositCard = nullptr;
        m_noShowDepositCard = nullptr;
        return;
    }
    // The cards are created and dropped as a pair, so testing one is enough. Existing cards are
    // left untouched, which keeps a later snapshot from overwriting values being typed.
    if (m_cartDepositCard)
        return;
    QWidget *column = m_statusCard->parentWidget();
    const QString salonId = m_readSalonId.value_or(QString());
    m_cartDepositCard =
        new CartDepositCard(salonId, m_currency, depositValue(salon, QStringLiteral("cartDepositThreshold")),
                            depositValue(salon, QStringLiteral("cartDepositAmount")), column);
    m_noShowDepositCard =
        new NoShowDepositCard(salonId, depositValue(salon, QStringLiteral("noShowDepositRate")), column);
    m_depositColumn->addWidget(m_cartDepositCard);
    m_depositColumn->addWidget(m_noShowDepositCard);
}

// Keeps the flag and the buttons in step. The flag is also checked at the start of refresh and
// onboard, so a second request is turned away even if a signal still gets through.
void StripeConnectScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_statusCard->setBusy(busy);
}

void StripeConnectScreen::syncStatusSilently()
{
    // The task starts running when the lambda is called and continues after the returned Task is
    // dropped. It uses nothing of the screen, so it may outlive it; it also leaves m_busy alone
    // and swallows failures, so the user can work on meanwhile.
    []() -> QCoro::Task<void> {
        try {
            const functions::Functions callables = functions::Functions::instance();
            co_await callables.call(kStatusFunction);
        } catch (...) {}
    }();
}

void StripeConnectScreen::refresh()
{
    if (m_busy)
        return;
    setBusy(true);
    // The pointer is passed as a parameter because parameters are copied into the coroutine's
    // frame. A capture would live in the temporary lambda, which is gone after the first
    // suspension.
    [](QPointer<StripeConnectScreen> self) -> QCoro::Task<void> {
        std::exception_ptr failure;
        try {
            const functions::Functions callables = functions::Functions::instance();
            co_await callables.call(kStatusFunction);
        } catch (...) {
            failure = std::current_exception();
        }
        // The screen may have been closed during the call. Keeping the exception until after this
        // test lets success and failure share one check and one setBusy(false).
        if (!self)
            co_return;
        if (failure)
            ui::showTransientMessage(self, QStringLiteral("Erreur: ") + failureMessage(failure));
        else
            ui::showTransientMessage(self, translate("stripe_connect.refreshed", QStringLiteral("Statut actualisé.")));
        self->setBusy(false);
    }(this);
}

void StripeConnectScreen::onboard()
{
    if (m_busy)
        return;
    setBusy(true);
    [](QPointer<StripeConnectScreen> self) -> QCoro::Task<void> {
        // The two kinds of failure are kept apart for the message: a FunctionError is worded by
        // functionFailureMessage and shown in the error style, anything else follows "Erreur: ".
        std::optional<functions::FunctionError> functionFailure;
        std::exception_ptr failure;
        try {
            const functions::Functions callables = functions::Functions::instance();
            const QVariantMap answer = co_await callables.call(kOnboardingFunction);
            const QString url = answer.value(QStringLiteral("url")).toString();
            // A missing key reads as an empty string too. The exception lands in the general
            // handler below, so the user sees a message and the buttons come back.
            if (url.isEmpty())
                throw std::runtime_error("No URL returned");
            // The link is opened even if the screen has been closed meanwhile; only the message
            // needs it. A launch that fails is reported right here and does not count as a failure
            // below.
            const bool opened = settings::UrlLauncher::open(QUrl(url));
            if (!opened && self)
                ui::showTransientMessage(
                    self, translate("stripe_connect.launch_failed", QStringLiteral("Impossible d'ouvrir Stripe.")));
        } catch (const functions::FunctionError &error) {
            functionFailure = error;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (functionFailure)
            ui::showTransientMessage(self, functionFailureMessage(*functionFailure, QStringLiteral("Erreur Stripe.")),
                                     ui::MessageKind::Error);
        else if (failure)
            ui::showTransientMessage(self, QStringLiteral("Erreur: ") + failureMessage(failure));
        // Reached after success, a failed launch and both kinds of exception alike, so the buttons
        // never stay disabled while the screen lives.
        self->setBusy(false);
    }(this);
}

void StripeConnectScreen::contactSupport()
{
    [](QPointer<StripeConnectScreen> self) -> QCoro::Task<void> {
        try {
            const settings::DeploymentSettings &deployment = settings::DeploymentSettings::current();
            // Host and number are joined with nothing between them, so any separator has to come
            // from the settings. The message is percent-encoded first, "Bonjour, je" becoming
            // "Bonjour%2C%20je", and fromEncoded then takes the address as already encoded.
            const QByteArray address = deployment.clickToChatHost().toUtf8() + deployment.supportNumber().toUtf8()
                + "?text=" + QUrl::toPercentEncoding(kSupportMessage);
            const bool opened = settings::UrlLauncher::open(QUrl::fromEncoded(address, QUrl::StrictMode));
            if (!opened && self)
                ui::showTransientMessage(self, QStringLiteral("Impossible d'ouvrir WhatsApp."));
        } catch (...) {}
        // With no co_await in the body, this statement is what makes the lambda a coroutine. It
        // therefore runs to its end within the click and needs no busy state.
        co_return;
    }(this);
}
