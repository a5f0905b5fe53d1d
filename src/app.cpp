#include "app.h"

#include "platform/auth/auth.h"
#include "platform/state/cells.h"
#include "platform/ui/progress_ring.h"
#include "platform/ui/retranslation.h"
#include "providers/auth_providers.h"
#include "providers/locale_provider.h"
#include "providers/profile_unavailable_error.h"
#include "screens/force_update/force_update_screen.h"
#include "screens/login/login_screen.h"
#include "screens/shell/desktop_shell.h"
#include "services/app_localizations.h"
#include "services/version_service.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "theme/font_registration.h"

#include <QApplication>
#include <QCoro/QCoroFuture>
#include <QCursor>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QScreen>
#include <QStackedLayout>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <utility>

namespace {

constexpr QSize kWindowSize{1280, 800};
constexpr QSize kMinimumWindowSize{1024, 700};
const QString kWindowTitle = QStringLiteral("Velora Desktop");
const QString kRefusedAccountMessage = QStringLiteral("Accès réservé aux propriétaires de salon.");
constexpr std::chrono::milliseconds kLongestProfileReloadPause{30'000};

void paintPageBackground(QWidget *widget)
{
    widget->setAutoFillBackground(true);
    QPalette background = widget->palette();
    background.setColor(QPalette::Window, QColor::fromRgb(AppTheme::kPageBackground));
    widget->setPalette(background);
}

QWidget *progressPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("progressPage"));
    paintPageBackground(page);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(new ui::ProgressRing, 0, Qt::AlignCenter);
    return page;
}

QWidget *loadFailurePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("loadFailurePage"));
    paintPageBackground(page);
    auto *text = new QLabel(QStringLiteral("Erreur de chargement."));
    text->setObjectName(QStringLiteral("loadFailureText"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(AppFonts::text(16));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(text, 0, Qt::AlignCenter);
    return page;
}

// A view that shows one child at a time and replaces it only when what it should show is of
// another kind, so that a child with state (the main window, a half-filled form) survives
// re-deliveries of the same decision. A child can be built ahead, hidden, for a decision
// expected next.
class GateView : public QWidget
{
public:
    explicit GateView(QWidget *parent = nullptr) : QWidget(parent), m_layout(new QStackedLayout(this)) {}

    int kind() const { return m_kind; }
    QWidget *child() const { return m_child; }
    // The child built ahead, until it is shown or dropped.
    QWidget *prepared() const { return m_prepared; }

protected:
    template<typename Make>
    void show(int kind, Make make)
    {
        if (m_child && m_kind == kind)
            return;
        QWidget *previous = m_child;
        m_kind = kind;
        if (m_prepared && m_preparedKind == kind) {
            m_child = std::exchange(m_prepared, nullptr);
        } else {
            m_child = make();
            m_layout->addWidget(m_child);
            if (previous)
                layOutHidden(m_child, previous->geometry());
        }
        m_layout->setCurrentWidget(m_child);
        if (previous) {
            m_layout->removeWidget(previous);
            previous->hide();
            // It may be the sender of what led here; it goes once the call has returned.
            previous->deleteLater();
        }
    }

    // Builds the child of `kind` hidden beside the one shown, at its size, so that it is styled
    // and laid out where it stays; the next show() of that kind takes it instead of making one.
    template<typename Make>
    QWidget *prepare(int kind, Make make)
    {
        if (!m_child || m_kind == kind || m_prepared)
            return m_prepared;
        m_preparedKind = kind;
        m_prepared = make();
        // Not the current widget: the stack keeps it hidden.
        m_layout->addWidget(m_prepared);
        layOutHidden(m_prepared, m_child->geometry());
        return m_prepared;
    }

    void dropPrepared()
    {
        if (!m_prepared)
            return;
        QWidget *prepared = std::exchange(m_prepared, nullptr);
        m_layout->removeWidget(prepared);
        prepared->deleteLater();
    }

private:
    // Styled and laid out at `geometry` while the child shown stays on screen. The switch then
    // only shows it: hiding the child shown may wait for the window system to finish with the
    // last frame (the pointer is asked where it is), and this work is done before that wait.
    static void layOutHidden(QWidget *child, const QRect &geometry)
    {
        child->setGeometry(geometry);
        child->ensurePolished();
        if (QLayout *layout = child->layout())
            layout->activate();
    }

    QStackedLayout *m_layout;
    QPointer<QWidget> m_child;
    int m_kind = -1;
    QPointer<QWidget> m_prepared;
    int m_preparedKind = -1;
};

// The account-type gate, on the signed-in account's profile.
class UserTypeGate : public GateView
{
public:
    enum Kind { Progress, Failure, Shell, Refused };

    explicit UserTypeGate(state::Container &container, QWidget *parent = nullptr)
        : GateView(parent), m_container(container)
    {
        setObjectName(QStringLiteral("userTypeGate"));
        m_reload.setSingleShot(true);
        connect(&m_reload, &QTimer::timeout, this, [this] { m_container.invalidate(userModelProvider); });
        m_container.listen(
            userModelProvider, this,
            [this](const state::AsyncValue<std::optional<UserModel>> &profile) { decide(profile); }, true);
    }

    bool refusedAccount() const { return kind() == Refused; }

    // Builds the main window ahead, hidden, while the profile that decides is still to come.
    QWidget *prepareShell()
    {
        if (kind() != Progress)
            return nullptr;
        return prepare(Shell, [this] { return new DesktopShell(m_container, this); });
    }

private:
    void decide(const state::AsyncValue<std::optional<UserModel>> &profile)
    {
        // A turned-away account is being signed out; the sign-in gate takes over from here.
        if (kind() == Refused)
            return;
        // A recomputation keeps the earlier result (AsyncValue keeps it while loading).
        if (profile.hasError()) {
            dropPrepared();
            show(Failure, loadFailurePage);
            if (!profile.isLoading())
                loadAgainLater();
            return;
        }
        m_reload.stop();
        m_reloadPause = profileRetryDelay();
        if (!profile.hasValue() || !profile.value()->has_value()) {
            show(Progress, progressPage);
            return;
        }
        if (profile.value()->value().userType == UserType::owner) {
            show(Shell, [this] { return new DesktopShell(m_container, this); });
            return;
        }
        dropPrepared();
        show(Refused, [this] { return new LoginScreen(m_container, kRefusedAccountMessage, this); });
        // After the frame that shows the refusal, never during this decision.
        QTimer::singleShot(0, this, [this] { signOut(m_container.read(authServiceProvider)); });
    }

    static QCoro::Task<void> signOut(std::shared_ptr<AuthService> service)
    {
        try {
            co_await service->signOut();
        } catch (...) {}
    }

    // The failure page is no dead end: the profile is loaded again, after a pause that grows
    // with each failed round, until it comes.
    void loadAgainLater()
    {
        m_reload.start(m_reloadPause);
        m_reloadPause = std::min(m_reloadPause * 2, kLongestProfileReloadPause);
    }

    state::Container &m_container;
    QTimer m_reload;
    std::chrono::milliseconds m_reloadPause = profileRetryDelay();
};

// The sign-in gate, on the signed-in account.
class AuthGate : public GateView
{
public:
    enum Kind { Progress, SignIn, Account };

    explicit AuthGate(state::Container &container, QWidget *parent = nullptr) : GateView(parent), m_container(container)
    {
        setObjectName(QStringLiteral("authGate"));
        m_container.listen(
            authStateProvider, this,
            [this](const state::AsyncValue<std::optional<auth::User>> &account) { decide(account); }, true);
        m_container.read(authServiceProvider)
            ->setSignInWatcher([self = QPointer<AuthGate>(this)](AuthService::SignInStage stage,
                                                                 const std::optional<QString> &failureCode) {
                if (self)
                    self->watchSignIn(stage, failureCode);
            });
    }

private:
    void watchSignIn(AuthService::SignInStage stage, const std::optional<QString> &failureCode)
    {
        m_signingIn = stage == AuthService::SignInStage::Started;
        if (m_signingIn) {
            QTimer::singleShot(0, this, [this] { prepareStep(); });
            return;
        }
        // A session the credential storage could not keep follows a checked password, and the
        // sign-in page tries it again at once: what was built for it stays for the retry.
        // After any other failure nothing built for the account remains.
        if (failureCode && *failureCode != QLatin1String("keychain-error"))
            dropPrepared();
    }

    // While the password is checked on its worker thread this thread has nothing to do: the
    // account's view is built, hidden, and painted once off screen (font engines, laid-out
    // texts, rasterised glyphs), one step per turn of the event loop so that the sign-in page
    // goes on repainting and taking input between the steps.
    void prepareStep()
    {
        if (!m_signingIn || kind() != SignIn)
            return;
        auto *gate = static_cast<UserTypeGate *>(prepared());
        if (!gate) {
            prepare(Account, [this] { return new UserTypeGate(m_container, this); });
        } else if (!gate->prepared()) {
            if (!gate->prepareShell())
                return;
        } else if (!static_cast<DesktopShell *>(gate->prepared())->prepareStep()) {
            return;
        }
        QTimer::singleShot(0, this, [this] { prepareStep(); });
    }

    void decide(const state::AsyncValue<std::optional<auth::User>> &account)
    {
        if (account.hasError()) {
            showSignIn();
            return;
        }
        if (!account.hasValue()) {
            show(Progress, progressPage);
            return;
        }
        if (!account.value()->has_value()) {
            showSignIn();
            return;
        }
        show(Account, [this] { return new UserTypeGate(m_container, this); });
    }

    void showSignIn()
    {
        // A client account just turned away: its refusal stays in view once it is signed out.
        std::optional<QString> message;
        if (kind() == Account) {
            if (auto *gate = static_cast<UserTypeGate *>(child()); gate && gate->refusedAccount())
                message = kRefusedAccountMessage;
        }
        // Built inside this view: styled once where it stays, not again when moved in.
        show(SignIn, [this, message] { return new LoginScreen(m_container, message, this); });
    }

    state::Container &m_container;
    bool m_signingIn = false;
};

// Qt's own texts (context menus, standard buttons) in the interface language.
void installToolkitTranslations(const QString &languageCode)
{
    static QTranslator *toolkit = nullptr;
    if (toolkit) {
        QCoreApplication::removeTranslator(toolkit);
        delete toolkit;
        toolkit = nullptr;
    }
    auto *translator = new QTranslator;
    if (translator->load(QStringLiteral("qtbase_") + languageCode,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        toolkit = translator;
    } else {
        delete translator;
    }
}

} // namespace

VeloraDesktopApp::VeloraDesktopApp(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_layout(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("veloraDesktopApp"));
    m_container.listen(
        localeProvider, this, [this](const QString &code) { applyLanguage(code); }, true);
    showView(progressPage());
    checkVersion();
}

QWidget *VeloraDesktopApp::currentView() const
{
    return m_view;
}

QCoro::Task<void> VeloraDesktopApp::checkVersion()
{
    const QPointer<VeloraDesktopApp> self(this);
    bool needsUpdate = false;
    try {
        const bool answer = co_await VersionService::needsForceUpdate();
        needsUpdate = answer;
    } catch (...) {
        // The check answers no on any failure.
    }
    if (!self)
        co_return;
    // The first views with text need the bundled fonts: while their registration ends on its
    // thread, the window goes on painting its progress ring.
    co_await FontRegistration::registered();
    if (!self)
        co_return;
    AppFonts::registerAll();
    if (needsUpdate)
        self->showView(new ForceUpdateScreen);
    else
        self->showView(new AuthGate(self->m_container));
}

void VeloraDesktopApp::applyLanguage(const QString &languageCode)
{
    auto table = std::make_shared<AppLocalizations>(languageCode);
    try {
        table->load();
        AppLocalizations::setCurrent(table);
    } catch (...) {
        // Without a table every text shows its French wording.
        AppLocalizations::setCurrent(nullptr);
    }
    QLocale::setDefault(QLocale(languageCode));
    installToolkitTranslations(languageCode);
    ui::applyLanguage(qApp, ui::layoutDirectionForLanguage(languageCode));
}

void VeloraDesktopApp::showView(QWidget *view)
{
    QWidget *previous = m_view;
    m_view = view;
    m_layout->addWidget(view);
    m_layout->setCurrentWidget(view);
    if (previous) {
        m_layout->removeWidget(previous);
        previous->deleteLater();
    }
}

void VeloraDesktopApp::applyWindowOptions(QMainWindow &window)
{
    window.setWindowState(window.windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized));
    window.resize(kWindowSize);
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        QRect frame(QPoint(), kWindowSize);
        frame.moveCenter(available.center());
        // A display smaller than the window keeps its title bar in view.
        window.move(qMax(frame.left(), available.left()), qMax(frame.top(), available.top()));
    }
    window.setMinimumSize(kMinimumWindowSize);
    window.setWindowTitle(kWindowTitle);
    window.show();
    window.raise();
    window.activateWindow();
}

QCoro::Task<void> VeloraDesktopApp::run(QMainWindow &window, state::Container &container)
{
    QPointer<QMainWindow> target(&window);
    auth::Auth &client = auth::Auth::instance();
    co_await client.restoreSession();
    try {
        if (client.currentUser())
            co_await client.idToken(true);
    } catch (...) {
        // The remembered account stays signed in; the gates decide.
    }
    if (!target)
        co_return;
    // In place of the opening progress page, if shown; the root view opens on a ring of its own.
    target->setCentralWidget(new VeloraDesktopApp(container));
}

void VeloraDesktopApp::open(QMainWindow &window)
{
    if (!window.centralWidget())
        window.setCentralWidget(progressPage());
    applyWindowOptions(window);
}
