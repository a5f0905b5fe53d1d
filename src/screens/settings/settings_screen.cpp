/*
 * Builds the settings page as a column of blocks (account, security, language, danger zone) and
 * keeps it in step with shared state. The constructor makes the widgets without their translated
 * texts, then registers three refreshers: showTexts for translations, showAccount for the user
 * model and showLanguage for the locale. A click on a chip only writes the locale; the selection
 * comes back through the listener. Password reset and account deletion run as coroutines that
 * nobody awaits, so each catches its own exceptions and checks a QPointer after a wait before
 * touching the page again.
 */
#include "screens/settings/settings_screen.h"

#include "platform/state/cells.h"
#include "platform/state/error_text.h"
#include "platform/ui/elided_label.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "platform/ui/transient_message.h"
#include "providers/auth_providers.h"
#include "providers/locale_provider.h"
#include "screens/settings/language_chip.h"
#include "services/app_localizations.h"
#include "services/auth_service.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"
#include "widgets/message_dialogs.h"
#include "widgets/page_frame.h"
#include "widgets/titled_card.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;
constexpr QRgb kRed = 0xFFDC2626;
constexpr QRgb kDarkRed = 0xFF991B1B;
constexpr QRgb kPaleRed = 0xFFFEF2F2;
constexpr QRgb kRedBorder = 0xFFFCA5A5;
constexpr int kLabelWidth = 120;
constexpr int kBlockGap = 24;

// One selectable language: code is what the locale provider receives and is compared with, flag is
// UTF-8 text for the chip, and key with fallback goes to translate for the label.
struct Language
{
    const char *code;
    const char *flag;
    const char *key;
    const char *fallback;
};

// Indexes run parallel to m_languages, which holds four chips, so a fifth entry needs a larger
// array in the header. The Arabic entry's flag is U+1F1F2 U+1F1E6, which a chip without flag
// glyphs shows as MA.
constexpr std::array<Language, 4> kLanguages{{
    {"fr", "\U0001F1EB\U0001F1F7", "settings_language_fr", "Francais"},
    {"en", "\U0001F1EC\U0001F1E7", "settings_language_en", "English"},
    {"ar", "\U0001F1F2\U0001F1E6", "settings_language_ar", "العربية"},
    {"es", "\U0001F1EA\U0001F1F8", "settings_language_es", "Espanol"},
}};

const QString kRecentLoginCode = QStringLiteral("requires-recent-login");

} // namespace

SettingsScreen::SettingsScreen(state::Container &container, QWidget *parent) : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("settingsScreen"));
    PageFrame *frame = PageFrame::fill(this, QStringLiteral("settings"), kBlockGap);
    frame->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget *page = frame->page();
    QVBoxLayout *layout = frame->column();

    m_title = ui::plainLabel(QStringLiteral("settingsTitle"), AppFonts::text(26, QFont::Bold), kText, page);
    // The title and the danger zone stand level with the cards' panels, inside their shadows.
    m_title->setContentsMargins(ui::Card::kShadowMargin, 0, ui::Card::kShadowMargin, 0);
    layout->addWidget(m_title);

    // Account.
    m_accountCard = new TitledCard(QStringLiteral("settingsAccountCard"), page);
    auto *accountBody = new QWidget;
    auto *grid = new QGridLayout(accountBody);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(1, 1);
    // This order is shared with the labels in showTexts and the values in showAccount: index 1 is
    // the name in all three. The strings here only form object names, such as settingsLabelEmail
    // and settingsEmail.
    const std::array<const char *, 4> names{"Email", "Name", "Phone", "City"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        m_accountLabels[i] = ui::plainLabel(QStringLiteral("settingsLabel") + QLatin1String(names[i]),
                                            AppFonts::text(14), kGrey, accountBody);
        m_accountLabels[i]->setFixedWidth(kLabelWidth);
        m_accountValues[i] = ui::elidedLabel(QStringLiteral("settings") + QLatin1String(names[i]),
                                             AppFonts::text(14, QFont::DemiBold), kText, accountBody);
        grid->addWidget(m_accountLabels[i], int(i), 0);
        grid->addWidget(m_accountValues[i], int(i), 1);
    }
    m_accountCard->setContent(accountBody);
    layout->addWidget(m_accountCard);

    // Security.
    m_securityCard = new TitledCard(QStringLiteral("settingsSecurityCard"), page);
    m_resetButton = new QPushButton;
    m_resetButton->setObjectName(QStringLiteral("settingsResetPasswordButton"));
    m_resetButton->setProperty("variant", QStringLiteral("outlined"));
    m_resetButton->setIcon(MaterialIcon::icon(QStringLiteral("lock_reset"), AppTheme::scheme().primary, 18));
    m_securityCard->setContent(m_resetButton);
    layout->addWidget(m_securityCard);
    // The returned task is dropped. A QCoro task starts at once and runs on without its owner, so
    // the click handler returns at the first suspension.
    connect(m_resetButton, &QPushButton::clicked, this, [this] { resetPassword(); });

    // Language.
    m_languageCard = new TitledCard(QStringLiteral("settingsLanguageCard"), page);
    auto *chips = new QWidget;
    auto *flow = new ui::FlowLayout(chips, 12, 12);
    flow->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        const QString code = QLatin1String(kLanguages[i].code);
        // The label starts empty; showTexts sets it together with the accessible name.
        auto *chip = new LanguageChip(QString::fromUtf8(kLanguages[i].flag), QString(), chips);
        chip->setObjectName(QStringLiteral("settingsLanguage_") + code);
        flow->addWidget(chip);
        m_languages[i] = chip;
        // The chip already selected sets its language again, as any other.
        connect(chip, &LanguageChip::clicked, this,
                [this, code] { m_container.read(localeProvider.notifier())->setLocale(code); });
    }
    m_languageCard->setContent(chips);
    layout->addWidget(m_languageCard);

    // Danger zone.
    auto *danger = new QFrame(page);
    danger->setObjectName(QStringLiteral("settingsDangerZone"));
    // The object name in the selector confines the style to this frame. QLabel derives from
    // QFrame, so a bare QFrame rule would also draw the border and background on the labels
    // inside.
    danger->setStyleSheet(QStringLiteral("QFrame#settingsDangerZone { background: %1; border: 1px solid %2; "
                                         "border-radius: 16px; }")
                              .arg(QColor::fromRgba(kPaleRed).name(), QColor::fromRgba(kRedBorder).name()));
    auto *dangerColumn = new QVBoxLayout(danger);
    dangerColumn->setContentsMargins(20, 18, 20, 20);
    dangerColumn->setSpacing(10);
    m_dangerTitle =
        ui::plainLabel(QStringLiteral("settingsDangerTitle"), AppFonts::text(16, QFont::Bold), kRed, danger);
    m_dangerText = ui::plainLabel(QStringLiteral("settingsDangerText"), AppFonts::text(14), kDarkRed, danger);
    m_dangerText->setWordWrap(true);
    dangerColumn->addWidget(m_dangerTitle);
    dangerColumn->addWidget(m_dangerText);
    m_deleteButton = new QPushButton(danger);
    m_deleteButton->setObjectName(QStringLiteral("settingsDeleteAccountButton"));
    const QColor red = QColor::fromRgba(kRed);
    m_deleteButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }"
                                                 "QPushButton:hover { background: %2; }"
                                                 "QPushButton:disabled { background: %3; color: white; }")
                                      .arg(red.name(), red.lighter(112).name(), red.lighter(130).name()));
    // A child of the button outside any layout, so setDeleting positions it by hand.
    m_deleteProgress = new ui::ProgressRing(m_deleteButton);
    m_deleteProgress->setObjectName(QStringLiteral("settingsDeleteProgress"));
    m_deleteProgress->setColor(Qt::white);
    m_deleteProgress->setDiameter(16);
    m_deleteProgress->setStrokeWidth(2);
    m_deleteProgress->hide();
    dangerColumn->addSpacing(6);
    // Aligned, the button keeps its size hint instead of filling the row, and that is the size
    // from which setDeleting computes the ring's position.
    dangerColumn->addWidget(m_deleteButton, 0, Qt::AlignLeading);
    auto *dangerLine = new QHBoxLayout;
    dangerLine->setContentsMargins(ui::Card::kShadowMargin, 0, ui::Card::kShadowMargin, 0);
    dangerLine->addWidget(danger);
    layout->addLayout(dangerLine);
    layout->addStretch(1);
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteAccount(); });

    // Registered last: the callbacks dereference widget pointers that have no usable value before
    // the code above assigns them.
    ui::retranslateWith(this, [this] { showTexts(); });
    m_container.listen(
        userModelProvider, this, [this](const auto &) { showAccount(); }, true);
    m_container.listen(
        localeProvider, this, [this](const QString &code) { showLanguage(code); }, true);
}

void SettingsScreen::showTexts()
{
    m_title->setText(translate("settings_title", QStringLiteral("Parametres")));
    m_accountCard->setTitle(translate("settings_account", QStringLiteral("Compte")));
    const std::array<QString, 4> labels{
        translate("common_email", QStringLiteral("Email")), translate("common_name", QStringLiteral("Nom")),
        translate("common_phone", QStringLiteral("Telephone")), translate("settings_city", QStringLiteral("Ville"))};
    for (std::size_t i = 0; i < labels.size(); ++i)
        m_accountLabels[i]->setText(labels[i]);
    m_securityCard->setTitle(translate("settings_security", QStringLiteral("Securite")));
    m_resetButton->setText(translate("settings_reset_password", QStringLiteral("Reinitialiser le mot de passe")));
    m_languageCard->setTitle(translate("settings_language", QStringLiteral("Langue")));
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        const QString label = translate(kLanguages[i].key, QString::fromUtf8(kLanguages[i].fallback));
        m_languages[i]->setText(label);
        // The constructor gave the chip an empty accessible name, and setText does not replace it.
        m_languages[i]->setAccessibleName(label);
        m_languages[i]->updateGeometry();
    }
    m_dangerTitle->setText(translate("settings_danger_zone", QStringLiteral("Zone dangereuse")));
    m_dangerText->setText(translate("settings_danger_desc",
                                    QStringLiteral("La suppression du compte est irreversible. Toutes vos donnees "
                                                   "seront definitivement supprimees.")));
    // The delete button's text depends on its state, so it is rewritten through setDeleting with
    // the state unchanged; during a deletion this also moves the ring to suit the new text width.
    setDeleting(m_deleting);
}

// The cell can be without a value, or hold a value that is an empty optional; both lead to nullopt
// and so to empty fields, which also clears the details of an earlier account.
void SettingsScreen::showAccount()
{
    const auto profile = m_container.read(userModelProvider);
    const std::optional<UserModel> user =
        profile.hasValue() && profile.value()->has_value() ? *profile.value() : std::nullopt;
    const std::array<QString, 4> values{user ? user->email : QString(), user ? user->fullName : QString(),
                                        user ? user->phone : QString(), user ? user->city : QString()};
    for (std::size_t i = 0; i < values.size(); ++i)
        m_accountValues[i]->setText(values[i]);
}

// Selects the chip whose code equals the given one and unselects the rest: with "es" only the last
// is marked. A code outside the table leaves none selected.
void SettingsScreen::showLanguage(const QString &code)
{
    for (std::size_t i = 0; i < kLanguages.size(); ++i)
        m_languages[i]->setSelected(code == QLatin1String(kLanguages[i].code));
}

// Switches the delete button between its idle and busy looks and records the state that
// deleteAccount checks. It can be repeated with the same value, as showTexts does.
void SettingsScreen::setDeleting(bool deleting)
{
    constexpr int kIconSize = 18;
    m_deleting = deleting;
    m_deleteButton->setEnabled(!deleting);
    if (deleting) {
        // An empty icon keeps the icon's place for the ring.
        QPixmap room(kIconSize, kIconSize);
        room.fill(Qt::transparent);
        m_deleteButton->setIcon(QIcon(room));
        m_deleteButton->setText(translate("settings_deleting", QStringLiteral("Suppression en cours...")));
    } else {
        m_deleteButton->setIcon(MaterialIcon::icon(QStringLiteral("delete"), Qt::white, kIconSize));
        m_deleteButton->setText(translate("settings_delete_account", QStringLiteral("Supprimer mon compte")));
    }
    m_deleteProgress->setVisible(deleting);
    if (!deleting)
        return;
    // The size hint already reflects the new text and icon, whereas the layout resizes the button
    // only later.
    const QSize button = m_deleteButton->sizeHint();
    // Width of icon, gap and text, which the button centres as one group. With a button 240 wide
    // and a group of 200, the icon's place starts at (240 - 200) / 2 = 20, or right to left at 220
    // - 18 = 202.
    const int group = kIconSize + 4 + m_deleteButton->fontMetrics().horizontalAdvance(m_deleteButton->text());
    const int left =
        layoutDirection() == Qt::RightToLeft ? (button.width() + group) / 2 - kIconSize : (button.width() - group) / 2;
    // The ring is 16 wide in a place of 18, so 1 pixel centres it.
    m_deleteProgress->setGeometry(left + 1, (button.height() - 16) / 2, 16, 16);
}

// Sends the reset e-mail to the loaded profile's address, then shows the outcome as a transient
// message. Without a loaded profile, or with an empty address, it ends silently.
QCoro::Task<void> SettingsScreen::resetPassword()
{
    const QPointer<SettingsScreen> self(this);
    try {
        const auto profile = m_container.read(userModelProvider);
        if (!profile.hasValue() || !profile.value()->has_value())
            co_return;
        const QString email = profile.value()->value().email;
        if (email.isEmpty())
            co_return;
        // The shared pointer lives in the coroutine frame and keeps the service alive while the
        // request is pending, even if the page is destroyed.
        const std::shared_ptr<AuthService> service = m_container.read(authServiceProvider);
        // Holding the exception lets one check of self cover both outcomes after the wait.
        std::exception_ptr failure;
        try {
            QCoro::Task<void> sending = service->sendPasswordResetEmail(email);
            co_await std::move(sending);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self)
            co_return;
        if (failure) {
            ui::showTransientMessage(self, errorLine(failure), ui::MessageKind::Error);
            co_return;
        }
        ui::showTransientMessage(
            self,
            fillPlaceholders(
                translate("settings_reset_sent", QStringLiteral("Email de reinitialisation envoye a {email}")),
                {{QStringLiteral("email"), email}}),
            ui::MessageKind::Success);
    } catch (...) {}
}

// Asks twice, then deletes the account. Refusing either question ends the coroutine with nothing
// changed. A failure enables the button again and shows a message, while success leaves it busy
// and invalidates the sign-in state.
QCoro::Task<void> SettingsScreen::deleteAccount()
{
    const QPointer<SettingsScreen> self(this);
    // Copied out because m_container is reached through this, which may be destroyed during a
    // wait; the container itself has to outlive the coroutine.
    state::Container *const container = &m_container;
    try {
        if (m_deleting)
            co_return;
        QCoro::Task<bool> firstQuestion = showConfirmDialog(
            this, translate("settings_delete_confirm", QStringLiteral("Supprimer le compte ?")),
            translate("settings_delete_desc",
                      QStringLiteral("Cette action est irreversible. Toutes vos donnees (salon, rendez-vous, messages) "
                                     "seront definitivement supprimees.")),
            translate("common_cancel", QStringLiteral("Annuler")),
            translate("settings_continue", QStringLiteral("Continuer")), true, QStringLiteral("deleteAccountConfirm"));
        const bool first = co_await std::move(firstQuestion);
        if (!self || !first)
            co_return;
        QCoro::Task<bool> secondQuestion = showConfirmDialog(
            self, translate("settings_final_confirm", QStringLiteral("Confirmation finale")),
            translate("settings_final_desc",
                      QStringLiteral("Etes-vous absolument sur ? Il n'y a aucun retour en arriere possible.")),
            translate("settings_no_cancel", QStringLiteral("Non, annuler")),
            translate("settings_yes_delete", QStringLiteral("Oui, supprimer")), true,
            QStringLiteral("deleteAccountFinalConfirm"));
        const bool second = co_await std::move(secondQuestion);
        // m_deleting is checked again: this code leaves the button enabled while the questions are
        // open, so another run could have begun the deletion in the meantime.
        if (!self || !second || self->m_deleting)
            co_return;
        self->setDeleting(true);

        // A service of its own: the deletion goes on even if this page goes away meanwhile.
        AuthService service;
        std::exception_ptr failure;
        try {
            QCoro::Task<void> deletion = service.deleteAccount();
            co_await std::move(deletion);
        } catch (...) {
            failure = std::current_exception();
        }
        // Handled before self is checked, so the cells are invalidated even when the page is gone.
        if (!failure) {
            // The account is gone: the gates take the window back to the sign-in page.
            container->invalidate(authStateProvider);
            container->invalidate(userModelProvider);
            co_return;
        }
        if (!self)
            co_return;
        self->setDeleting(false);
        // The error text is searched for the code; a match is answered with a request to sign in
        // again first, other failures with the wording from errorLine.
        const QString text = state::errorText(failure);
        ui::showTransientMessage(
            self,
            text.contains(kRecentLoginCode) ? translate(
                "settings_reconnect", QStringLiteral("Veuillez vous reconnecter avant de supprimer votre compte."))
                                            : errorLine(failure),
            ui::MessageKind::Error);
    } catch (...) {}
}
