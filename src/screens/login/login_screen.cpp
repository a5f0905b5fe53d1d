/*
 * Builds the sign-in page and runs its sign-in. The anonymous helpers make the labels, buttons and
 * brand panel; the constructor lays them out and connects the controls. Enter or the main button
 * goes through requestSignIn, which drops the call while m_busy is set, to the coroutine signIn,
 * which reads the fields, calls the AuthService from the container and reports through setBusy and
 * setError. Both dialogs are built on demand, and the reset one hands its work to the coroutine
 * sendResetEmail. The page may be destroyed while a coroutine waits, so both reach it through a
 * QPointer checked after the wait.
 */
#include "screens/login/login_screen.h"

#include "platform/auth/auth_error.h"
#include "platform/desktop_setup_channel.h"
#include "platform/state/cells.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/rounded_fill.h"
#include "platform/ui/transient_message.h"
#include "providers/auth_providers.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/material_icon.h"
#include "utils/failure_message.h"
#include "widgets/desktop_dialog.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QSvgRenderer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The placeholder of both address fields, the page's and the reset dialog's.
const QString kSampleEmail = QStringLiteral("votre@email.com");
// QColor::fromRgb ignores the top byte and makes an opaque colour, so the FF here has no effect; a
// translucent shade has to be built from its parts, as the error box's border is.
const QColor kErrorRed = QColor::fromRgb(0xFFC62828);
const QColor kPaleRed = QColor::fromRgb(0xFFFDECEC);
const QColor kPaleGreen = QColor::fromRgb(0xFFE4EFE0);

QColor brandGreen()
{
    return QColor::fromRgb(AppTheme::kSeed);
}

// Asked of the theme at each call rather than held in a constant, which would be filled before
// main runs.
QColor textColor()
{
    return AppTheme::scheme().onSurface;
}

// Coloured through its palette, not a style sheet of its own, which would be matched again at
// every step of building the page.
QLabel *plainLabel(const QString &text, const QFont &font, const QColor &color)
{
    // rgba() passes the alpha along, which the white texts of the brand panel use: 220 for the
    // tagline, 140 for the version line. The label has no parent yet; the layout it is added to
    // gives it one.
    QLabel *label = ui::plainLabel(QString(), font, color.rgba(), nullptr);
    label->setText(text);
    return label;
}

// Lays its text out in its own direction, this page's, where a push button would take the
// application's and put a closing question mark before the words when the application runs
// right to left.
class PageButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        painter.setLayoutDirection(layoutDirection());
        // initStyleOption copies the button's text, icon and state (hovered, pressed, disabled),
        // so the drawing differs from a push button's in its direction only.
        QStyleOptionButton option;
        initStyleOption(&option);
        painter.drawControl(QStyle::CE_PushButton, option);
    }
};

// The button comes back without a parent: the caller must put it in a layout, which hands it to
// the widget the layout belongs to.
QPushButton *textButton(const QString &objectName, const QString &text)
{
    auto *button = new PageButton(text);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("text"));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The brand side: a diagonal gradient of the brand greens with large faint circles.
class BrandPanel : public QWidget
{
public:
    explicit BrandPanel(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0.0, QColor::fromRgb(0xFF38542E));
        gradient.setColorAt(0.5, QColor::fromRgb(0xFF558148));
        gradient.setColorAt(1.0, QColor::fromRgb(0xFF6A9B5C));
        painter.fillRect(rect(), gradient);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 14));
        // The centres follow the panel's size while the radii are fixed. In a panel of 1000 by 800
        // this circle is centred at (920, 64) with a radius of 190, so it runs past the top and
        // right edges and is cut there.
        painter.drawEllipse(QPointF(width() * 0.92, height() * 0.08), 190, 190);
        painter.drawEllipse(QPointF(width() * 0.05, height() * 0.95), 230, 230);
        painter.setBrush(QColor(255, 255, 255, 10));
        painter.drawEllipse(QPointF(width() * 0.02, height() * 0.3), 110, 110);
    }
};

QWidget *featureItem(const QString &icon, const QString &label, QWidget *parent)
{
    auto *row = new QWidget(parent);
    // The row paints no background of its own, so the panel's gradient shows between the tile and
    // the text.
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto *tile = new QLabel;
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(MaterialIcon::pixmap(icon, Qt::white, 22));
    ui::showRoundedFill(tile, QColor(255, 255, 255, 38), 10);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(tile);
    layout->addWidget(plainLabel(label, AppFonts::text(15, QFont::Medium), Qt::white), 1);
    return row;
}

// Drawn by the SVG renderer itself: through QIcon it would first look up and open the icon
// engine plugins, on the way to the first page.
QPixmap logoPixmap(int size)
{
    QSvgRenderer renderer(QStringLiteral(":/assets/logo.svg"));
    // A null pixmap tells the caller that the logo could not be loaded; brandPanel then shows an
    // icon in its place.
    if (!renderer.isValid())
        return QPixmap();
    const qreal ratio = qApp->devicePixelRatio();
    // Sized in device pixels to stay sharp on dense screens: a size of 64 at a ratio of 1.5 gives
    // 96 by 96 pixels.
    QPixmap pixmap(QSize(size, size) * ratio);
    // Set before the painter is opened, so that the painter works in logical units and the 64 by
    // 64 rectangle below covers the whole pixmap.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined, so it is cleared before the logo is drawn over it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter, QRectF(0, 0, size, size));
    return pixmap;
}

QWidget *brandPanel(QWidget *parent)
{
    auto *panel = new BrandPanel(parent);
    panel->setObjectName(QStringLiteral("loginBrandPanel"));

    auto *logo = new QLabel;
    logo->setObjectName(QStringLiteral("loginLogo"));
    logo->setFixedSize(90, 90);
    logo->setAlignment(Qt::AlignCenter);
    const QPixmap image = logoPixmap(64);
    logo->setPixmap(image.isNull() ? MaterialIcon::pixmap(QStringLiteral("spa"), brandGreen(), 52) : image);
    ui::showRoundedFill(logo, QColor(255, 255, 255, 235), 22);

    auto *title = plainLabel(QStringLiteral("Velora"), AppFonts::display(46, QFont::Bold), Qt::white);
    title->setAlignment(Qt::AlignCenter);
    auto *tagline = plainLabel(QStringLiteral("Gérez votre salon en toute simplicité"), AppFonts::text(17),
                               QColor(255, 255, 255, 220));
    tagline->setAlignment(Qt::AlignCenter);
    tagline->setWordWrap(true);

    auto *features = new QWidget(panel);
    features->setAttribute(Qt::WA_TranslucentBackground);
    auto *featureLayout = new QVBoxLayout(features);
    featureLayout->setContentsMargins(0, 0, 0, 0);
    featureLayout->setSpacing(16);
    featureLayout->addWidget(
        featureItem(QStringLiteral("calendar_today"), QStringLiteral("Agenda & rendez-vous"), features));
    featureLayout->addWidget(featureItem(QStringLiteral("group"), QStringLiteral("Gestion d'équipe"), features));
    featureLayout->addWidget(
        featureItem(QStringLiteral("insert_chart"), QStringLiteral("Suivi financier & statistiques"), features));

    auto *version = plainLabel(QStringLiteral("Velora Desktop v1.0"), AppFonts::text(12), QColor(255, 255, 255, 140));
    version->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(48, 32, 48, 24);
    layout->setSpacing(0);
    // This stretch and the one after the features share the spare height equally: the block from
    // logo to features stays centred in what the version line leaves, and that line stays at the
    // bottom.
    layout->addStretch(1);
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
    layout->addWidget(title);
    layout->addSpacing(8);
    layout->addWidget(tagline);
    layout->addSpacing(40);
    layout->addWidget(features, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    layout->addWidget(version);
    return panel;
}

QWidget *infoBullet(const QString &text)
{
    auto *row = new QWidget;
    auto *check = new QLabel;
    check->setPixmap(MaterialIcon::pixmap(QStringLiteral("check_circle"), brandGreen(), 18));
    check->setAlignment(Qt::AlignTop);
    auto *label = plainLabel(text, AppFonts::text(14), textColor());
    label->setWordWrap(true);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Kept at the top so that the check mark stays beside the first line when the text wraps over
    // several.
    layout->addWidget(check, 0, Qt::AlignTop);
    layout->addWidget(label, 1);
    return row;
}

// Closes the dialog either way; only a sent e-mail is confirmed.
QCoro::Task<void> sendResetEmail(QPointer<QWidget> page, QPointer<QWidget> dialog, std::shared_ptr<AuthService> service,
                                 QString address)
{
    // The parameters are taken by value because they live on in the coroutine after the click
    // handler has returned. The shared pointer keeps the service alive during the wait, and the
    // two QPointers turn null if the page or the dialog is destroyed meanwhile.
    bool sent = false;
    try {
        co_await service->sendPasswordResetEmail(address);
        sent = true;
    } catch (...) {}
    // The user may have cancelled the dialog while the request was under way, so it is closed only
    // if it still exists.
    if (dialog)
        DesktopDialog::close(dialog);
    if (sent && page)
        ui::showTransientMessage(page, QStringLiteral("Email de réinitialisation envoyé."), ui::MessageKind::Success);
}

// The dialogs of this page are French only, like the page.
void keepLeftToRight(QWidget *content)
{
    // The dialog is looked up from its content, so this has to follow showDesktopDialog, as it
    // does in both callers.
    if (DesktopDialog *dialog = DesktopDialog::of(content))
        dialog->setLayoutDirection(Qt::LeftToRight);
}

QLabel *fieldLabel(const QString &text)
{
    return plainLabel(text, AppFonts::text(14, QFont::DemiBold), textColor());
}

} // namespace

// The container is held by reference and must outlive the page. The ring takes m_submit as its
// parent, which works because the header declares m_submit before m_submitRing: members are
// initialised in the order of declaration, not of this list. The other widgets get their parent
// from the layouts below.
LoginScreen::LoginScreen(state::Container &container, std::optional<QString> message, QWidget *parent)
    : QWidget(parent), m_container(container), m_email(new QLineEdit), m_password(new QLineEdit),
      m_errorBox(new QFrame), m_errorLabel(new QLabel), m_submit(new QPushButton),
      m_submitRing(new ui::ProgressRing(m_submit))
{
    setObjectName(QStringLiteral("loginScreen"));
    // Every text of this page is French, whatever the interface language: it reads left to right.
    setLayoutDirection(Qt::LeftToRight);

    // The page's frame first, then each part built inside it: under the application's style sheet
    // a widget is styled again each time it moves, with all it holds, so a part built apart and
    // moved in afterwards would be styled once more for each move.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(brandPanel(this), 5);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("loginFormScroll"));
    // The form area grows with the viewport, which lets the stretches around the form centre it;
    // when the window is too low for the form, the area keeps its minimum height and scrolls
    // instead.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, #loginFormArea { background: %1; }")
                              .arg(QColor::fromRgb(AppTheme::kPageBackground).name()));
    layout->addWidget(scroll, 4);
    auto *formArea = new QWidget;
    // Named before setWidget, so that the #loginFormArea rule of the scroll area's style sheet
    // matches as soon as the widget moves in.
    formArea->setObjectName(QStringLiteral("loginFormArea"));
    scroll->setWidget(formArea);

    auto *welcome = plainLabel(QStringLiteral("Bienvenue"), AppFonts::text(30, QFont::Bold), textColor());
    auto *intro = plainLabel(QStringLiteral("Connectez-vous pour accéder à votre espace"), AppFonts::text(15),
                             AppTheme::scheme().onSurfaceVariant);
    intro->setWordWrap(true);

    m_errorBox->setObjectName(QStringLiteral("loginErrorBox"));
    // Selected by name because QLabel is itself a QFrame: a rule on QFrame would draw the border
    // around the icon and the text too. The border is the error red at alpha 60, which HexArgb
    // writes as #3cc62828; the plain name() used for the background leaves alpha out.
    m_errorBox->setStyleSheet(
        QStringLiteral("#loginErrorBox { background: %1; border: 1px solid %2; border-radius: 10px; }")
            .arg(kPaleRed.name(),
                 QColor(kErrorRed.red(), kErrorRed.green(), kErrorRed.blue(), 60).name(QColor::HexArgb)));
    auto *errorIcon = new QLabel;
    errorIcon->setPixmap(MaterialIcon::pixmap(QStringLiteral("error_outline"), kErrorRed, 20));
    m_errorLabel->setObjectName(QStringLiteral("loginErrorText"));
    // The message can hold an error code or an exception's text, so it is shown literally and
    // never read as markup.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setFont(AppFonts::text(14, QFont::Medium));
    ui::setTextColor(m_errorLabel, kErrorRed);
    auto *errorLayout = new QHBoxLayout(m_errorBox);
    errorLayout->setContentsMargins(14, 12, 14, 12);
    errorLayout->setSpacing(10);
    errorLayout->addWidget(errorIcon, 0, Qt::AlignTop);
    errorLayout->addWidget(m_errorLabel, 1);
    // The box keeps its place while hidden, at the height of a one-line message, so that an
    // error does not move the form (and the button under the pointer); a longer one grows it.
    QSizePolicy errorPolicy = m_errorBox->sizePolicy();
    errorPolicy.setRetainSizeWhenHidden(true);
    m_errorBox->setSizePolicy(errorPolicy);
    // With margins of 12 above and below and a line no taller than the 20 pixel icon, the minimum
    // is 12 + 12 + 20 = 44; a taller font raises it.
    const QMargins errorMargins = errorLayout->contentsMargins();
    m_errorBox->setMinimumHeight(errorMargins.top() + errorMargins.bottom()
                                 + qMax(20, QFontMetrics(m_errorLabel->font()).height()));

    m_email->setObjectName(QStringLiteral("loginEmailField"));
    m_email->setPlaceholderText(kSampleEmail);
    m_email->setAccessibleName(QStringLiteral("Email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_email->setMinimumHeight(46);
    m_email->addAction(MaterialIcon::icon(QStringLiteral("mail"), AppTheme::scheme().onSurfaceVariant, 20),
                       QLineEdit::LeadingPosition);

    m_password->setObjectName(QStringLiteral("loginPasswordField"));
    m_password->setPlaceholderText(QStringLiteral("••••••••"));
    m_password->setAccessibleName(QStringLiteral("Mot de passe"));
    m_password->setMinimumHeight(46);
    m_password->addAction(MaterialIcon::icon(QStringLiteral("lock"), AppTheme::scheme().onSurfaceVariant, 20),
                          QLineEdit::LeadingPosition);
    // Created without an icon or text: updatePasswordVisibility sets both, and so must be called
    // after this line.
    m_passwordToggle = m_password->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_passwordToggle->setObjectName(QStringLiteral("loginPasswordToggle"));
    // The line edit makes a tool button of its own for the action, and only the action leads to
    // it. The line edit is among the associated objects as well, and the cast passes over it.
    for (QObject *object : m_passwordToggle->associatedObjects()) {
        if (auto *button = qobject_cast<QToolButton *>(object)) {
            button->setObjectName(QStringLiteral("loginPasswordToggle"));
            button->setCursor(Qt::PointingHandCursor);
        }
    }
    connect(m_passwordToggle, &QAction::triggered, this, [this] {
        m_passwordHidden = !m_passwordHidden;
        updatePasswordVisibility();
    });
    updatePasswordVisibility();

    connect(m_email, &QLineEdit::returnPressed, this, &LoginScreen::requestSignIn);
    connect(m_password, &QLineEdit::returnPressed, this, &LoginScreen::requestSignIn);

    auto *forgot = textButton(QStringLiteral("loginForgotPasswordButton"), QStringLiteral("Mot de passe oublié ?"));
    connect(forgot, &QPushButton::clicked, this, &LoginScreen::showForgotPassword);

    m_submit->setObjectName(QStringLiteral("loginSubmitButton"));
    m_submit->setText(QStringLiteral("Se connecter"));
    m_submit->setMinimumHeight(48);
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setFont(AppFonts::text(15, QFont::DemiBold));
    // While busy the button keeps its colour behind the white ring.
    m_submit->setStyleSheet(QStringLiteral("QPushButton:disabled { background: %1; }").arg(brandGreen().name()));
    // The ring is a child of the button but in no layout; setBusy places it each time it is shown.
    m_submitRing->setColor(Qt::white);
    m_submitRing->setDiameter(20);
    m_submitRing->setStrokeWidth(2.5);
    m_submitRing->hide();
    connect(m_submit, &QPushButton::clicked, this, &LoginScreen::requestSignIn);

    auto *noAccount =
        plainLabel(QStringLiteral("Pas encore de compte ?"), AppFonts::text(14), AppTheme::scheme().onSurfaceVariant);
    auto *create = textButton(QStringLiteral("loginCreateAccountButton"), QStringLiteral("Créer un compte"));
    connect(create, &QPushButton::clicked, this, &LoginScreen::showCreateAccountInfo);
    auto *accountRow = new QHBoxLayout;
    accountRow->setSpacing(0);
    accountRow->addStretch(1);
    accountRow->addWidget(noAccount);
    accountRow->addWidget(create);
    accountRow->addStretch(1);

    auto *column = new QWidget(formArea);
    column->setObjectName(QStringLiteral("loginForm"));
    column->setMaximumWidth(400);
    auto *form = new QVBoxLayout(column);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(0);
    form->addWidget(welcome);
    form->addSpacing(6);
    form->addWidget(intro);
    form->addSpacing(28);
    form->addWidget(m_errorBox);
    form->addSpacing(4);
    form->addWidget(fieldLabel(QStringLiteral("Email")));
    form->addSpacing(8);
    form->addWidget(m_email);
    form->addSpacing(18);
    form->addWidget(fieldLabel(QStringLiteral("Mot de passe")));
    form->addSpacing(8);
    form->addWidget(m_password);
    form->addSpacing(6);
    form->addWidget(forgot, 0, Qt::AlignRight);
    form->addSpacing(14);
    form->addWidget(m_submit);
    form->addSpacing(20);
    form->addLayout(accountRow);

    // The stretch of 1000 against 1 gives the column nearly all the width until it reaches its
    // maximum of 400; the rest then goes to the two sides. In an area 800 wide, the margins leave
    // 720, the column takes 400 and each side gets 160.
    auto *centring = new QHBoxLayout;
    centring->addStretch(1);
    centring->addWidget(column, 1000);
    centring->addStretch(1);
    auto *areaLayout = new QVBoxLayout(formArea);
    areaLayout->setContentsMargins(40, 32, 40, 32);
    areaLayout->addStretch(1);
    areaLayout->addLayout(centring);
    areaLayout->addStretch(1);

    // Called even without a message, since the empty box would otherwise appear with the page. It
    // comes last because the box has its parent by now: showing a widget without one would open it
    // as a window.
    setError(std::move(message));
}

QString LoginScreen::messageForCode(const QString &code)
{
    // Built at the first call and kept. A wrong password and an invalid credential share one text.
    static const QHash<QString, QString> messages{
        {QStringLiteral("user-not-found"), QStringLiteral("Aucun compte trouvé avec cet email.")},
        {QStringLiteral("wrong-password"), QStringLiteral("Mot de passe incorrect.")},
        {QStringLiteral("invalid-credential"), QStringLiteral("Mot de passe incorrect.")},
        {QStringLiteral("invalid-email"), QStringLiteral("Adresse email invalide.")},
        {QStringLiteral("user-disabled"), QStringLiteral("Ce compte a été désactivé.")},
        {QStringLiteral("too-many-requests"), QStringLiteral("Trop de tentatives. Réessayez dans quelques minutes.")},
        {QStringLiteral("network-request-failed"), QStringLiteral("Erreur réseau. Vérifiez votre connexion.")},
        // The local database's code while another program writes it for longer than a sign-in waits.
        {QStringLiteral("database-busy"),
         QStringLiteral("Un autre programme écrit dans la base de données. Réessayez quand il aura terminé.")},
    };
    // A code outside the table is shown as it is: "keychain-error" gives "Erreur de connexion
    // (keychain-error)."
    return messages.value(code, QStringLiteral("Erreur de connexion (%1).").arg(code));
}

void LoginScreen::requestSignIn()
{
    // Disabling the button is not enough, because Enter in either field also leads here. The retry
    // inside signIn calls signIn directly: m_busy is still set then, and this test would drop it.
    if (m_busy)
        return;
    signIn();
}

QCoro::Task<void> LoginScreen::signIn(bool isRetry)
{
    // A page destroyed during a wait turns this null, so after each co_await the members are
    // reached through self and never through this.
    const QPointer<LoginScreen> self(this);
    try {
        // Blanks around an address are a typing slip; a password is taken exactly as typed, but one
        // of blanks only is no more filled in than an empty one.
        const QString email = m_email->text().trimmed();
        const QString password = m_password->text();
        // Tested before setBusy, so this early return has no busy state to undo.
        if (email.isEmpty() || password.trimmed().isEmpty()) {
            setError(QStringLiteral("Veuillez remplir tous les champs."));
            co_return;
        }
        setBusy(true);
        setError(std::nullopt);
        // Held in a local so that the service lives through the wait even if the container lets go
        // of it. Should the read throw, the outer catch clears the busy state.
        const std::shared_ptr<AuthService> service = m_container.read(authServiceProvider);

        // Both outcomes are only noted in the handlers and acted on afterwards, because C++ does
        // not allow co_await inside a catch block.
        bool retry = false;
        std::optional<QString> failure;
        try {
            co_await service->signInWithEmail(email, password);
        } catch (const auth::AuthError &error) {
            if (error.code() == QLatin1String("keychain-error") && !isRetry)
                retry = true;
            else
                failure = messageForCode(error.code());
        } catch (...) {
            failure = QStringLiteral("Erreur inattendue : ") + failureMessage(std::current_exception());
        }

        // Only a first attempt that ends in "keychain-error" comes here. The host is asked to
        // disable the keychain group, then signIn(true) reads the fields again and tries once
        // more; a second "keychain-error" finds isRetry set and becomes a message, so there is no
        // third attempt.
        if (retry) {
            try {
                DesktopSetupChannel channel;
                co_await channel.invokeMethod(QStringLiteral("disableKeychainGroup"));
            } catch (...) {
                // The host's answer does not matter: the retry follows either way.
            }
            if (self)
                co_await self->signIn(true);
        } else if (failure && self) {
            self->setError(failure);
        }
        // Reached after success, failure and retry alike. After a retry the inner call has usually
        // cleared the state already, but not if it returned early on an empty field.
        if (self)
            self->setBusy(false);
    } catch (...) {
        if (self)
            self->setBusy(false);
    }
}

// Sets the flag requestSignIn tests together with what the button shows, so that the two cannot
// drift apart.
void LoginScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_submit->setEnabled(!busy);
    m_submit->setText(busy ? QString() : QStringLiteral("Se connecter"));
    if (busy) {
        // Centred by hand, now that the button has its real size: a ring of 20 by 20 in a button
        // of 360 by 48 goes to (170, 14). The label is emptied above so that it does not show
        // through the ring.
        const QSize ring = m_submitRing->sizeHint();
        m_submitRing->setGeometry(
            QRect(QPoint((m_submit->width() - ring.width()) / 2, (m_submit->height() - ring.height()) / 2), ring));
    }
    m_submitRing->setVisible(busy);
}

void LoginScreen::setError(std::optional<QString> text)
{
    m_errorText = std::move(text);
    m_errorLabel->setText(m_errorText.value_or(QString()));
    // The presence of a text decides, not its length: std::nullopt hides the box, whose place
    // stays reserved by its size policy.
    m_errorBox->setVisible(m_errorText.has_value());
}

void LoginScreen::updatePasswordVisibility()
{
    // The icon shows the present state and the text names what a click will do: while the password
    // is hidden, the crossed-out eye goes with "Afficher le mot de passe".
    m_password->setEchoMode(m_passwordHidden ? QLineEdit::Password : QLineEdit::Normal);
    const QString icon = m_passwordHidden ? QStringLiteral("visibility_off") : QStringLiteral("visibility");
    m_passwordToggle->setIcon(MaterialIcon::icon(icon, AppTheme::scheme().onSurfaceVariant, 20));
    m_passwordToggle->setText(m_passwordHidden ? QStringLiteral("Afficher le mot de passe")
                                               : QStringLiteral("Masquer le mot de passe"));
}

void LoginScreen::showForgotPassword()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("resetPasswordDialog"));
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("resetEmailField"));
    field->setPlaceholderText(kSampleEmail);
    field->setAccessibleName(QStringLiteral("Email"));
    field->setMinimumHeight(44);
    auto *cancel = textButton(QStringLiteral("resetCancelButton"), QStringLiteral("Annuler"));
    auto *send = new QPushButton(QStringLiteral("Envoyer"));
    send->setObjectName(QStringLiteral("resetSendButton"));
    send->setCursor(Qt::PointingHandCursor);
    send->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(brandGreen().name()));

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(send);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(fieldLabel(QStringLiteral("Email")));
    layout->addWidget(field);
    layout->addSpacing(16);
    layout->addLayout(actions);

    // With content as the context object, the connection ends when content is destroyed, so the
    // captured pointer is not used after that.
    connect(cancel, &QPushButton::clicked, content, [content] { DesktopDialog::close(content); });
    const QPointer<LoginScreen> self(this);
    // The handler below takes the container's address and a guarded pointer to the page instead of
    // this, so a click reads no member of a page that may be gone. The container has to outlive
    // the dialog.
    state::Container *const container = &m_container;
    connect(send, &QPushButton::clicked, content, [self, container, content, field] {
        const QString email = field->text().trimmed();
        // An address of blanks only does nothing: the dialog stays open for another try.
        if (email.isEmpty())
            return;
        // The returned task is dropped on purpose: a QCoro task starts at once and runs to its end
        // without being awaited. The service is read at the click, not when the dialog opens.
        sendResetEmail(self.data(), content, container->read(authServiceProvider), email);
    });

    showDesktopDialog(this, QStringLiteral("Réinitialiser le mot de passe"), content, 440);
    keepLeftToRight(content);
}

// Creates no account: it only explains that this is done in the mobile application, and its one
// button closes the dialog.
void LoginScreen::showCreateAccountInfo()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("createAccountInfoDialog"));

    auto *tile = new QLabel;
    tile->setFixedSize(44, 44);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(MaterialIcon::pixmap(QStringLiteral("phone_iphone"), brandGreen(), 24));
    ui::showRoundedFill(tile, kPaleGreen, 12);

    // Wrapping is on because these texts are longer than one line of the dialog, which is asked
    // for at 420.
    auto paragraph = [](const QString &text) {
        auto *label = plainLabel(text, AppFonts::text(14), textColor());
        label->setWordWrap(true);
        return label;
    };
    auto *ok = new QPushButton(QStringLiteral("Compris"));
    ok->setObjectName(QStringLiteral("createAccountInfoOkButton"));
    ok->setCursor(Qt::PointingHandCursor);
    connect(ok, &QPushButton::clicked, content, [content] { DesktopDialog::close(content); });

    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(tile, 0, Qt::AlignLeft);
    layout->addWidget(paragraph(QStringLiteral("La création d'un compte salon se fait depuis l'application mobile "
                                               "Velora Pro (iPhone ou Android).")));
    layout->addWidget(paragraph(QStringLiteral("L'inscription depuis votre téléphone permet d'enregistrer "
                                               "automatiquement :")));
    layout->addWidget(infoBullet(QStringLiteral("la position GPS exacte de votre salon ;")));
    layout->addWidget(infoBullet(QStringLiteral("vos photos et vidéos, généralement stockées sur votre téléphone.")));
    layout->addWidget(paragraph(QStringLiteral("Une fois votre salon créé sur mobile, connectez-vous ici avec les "
                                               "mêmes identifiants pour le gérer sur ordinateur.")));
    layout->addSpacing(8);
    layout->addWidget(ok, 0, Qt::AlignRight);

    showDesktopDialog(this, QStringLiteral("Inscription sur mobile"), content, 420);
    keepLeftToRight(content);
}
