/*
 * Joins a sidebar to a stack of pages that are built on demand. Sidebar choices and requests
 * arriving through desktopNavProvider both end in select, which replaces an empty placeholder with
 * the real page on the first visit and then keeps the stack, the sidebar and m_selectedIndex in
 * agreement. showEvent and prepareStep reach it too, and whichever comes first builds the first
 * page. Signing out goes through a dialog coroutine that starts the sign-out and then invalidates
 * the authentication and user model cells.
 */
#include "screens/shell/desktop_shell.h"

#include "screens/shell/page_factory.h"

#include "platform/state/cells.h"
#include "platform/ui/paint_offscreen.h"
#include "platform/ui/retranslation.h"
#include "providers/auth_providers.h"
#include "providers/desktop_nav_provider.h"
#include "screens/shell/sidebar.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"
#include "theme/app_theme.h"
#include "widgets/desktop_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>

namespace {

// Runs a sign-out that nobody waits for; its failure is not reported, since the cells are
// computed again from the authentication client's state either way.
QCoro::Task<void> signOutUnawaited(std::shared_ptr<AuthService> service)
{
    try {
        // The service is a by-value parameter, so the coroutine frame owns a share of it until the
        // sign-out ends.
        co_await service->signOut();
    } catch (...) {}
}

// Builds the dialog's content. Only the confirm button closes it with a value, true; cancelling
// passes none, which runSignOutConfirmation treats as a refusal.
QWidget *signOutQuestion()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("logoutDialog"));
    auto *question = new QLabel;
    question->setObjectName(QStringLiteral("logoutQuestion"));
    question->setTextFormat(Qt::PlainText);
    question->setWordWrap(true);
    question->setFont(AppFonts::text(15));

    auto *cancel = new QPushButton;
    cancel->setObjectName(QStringLiteral("logoutCancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto *confirm = new QPushButton;
    confirm->setObjectName(QStringLiteral("logoutConfirmButton"));
    const QColor red = AppTheme::scheme().error;
    confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }"
                                          "QPushButton:hover { background: %2; }")
                               .arg(red.name(), red.lighter(112).name()));
    QObject::connect(cancel, &QPushButton::clicked, content, [content] { DesktopDialog::close(content); });
    QObject::connect(confirm, &QPushButton::clicked, content,
                     [content] { DesktopDialog::close(content, QVariant(true)); });

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(cancel);
    actions->addWidget(confirm);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    layout->addWidget(question);
    layout->addLayout(actions);

    ui::retranslateWith(content, [question, cancel, confirm] {
        question->setText(translate("logout_confirm", QStringLiteral("Voulez-vous vous déconnecter ?")));
        cancel->setText(translate("common_cancel", QStringLiteral("Annuler")));
        confirm->setText(translate("nav_logout", QStringLiteral("Déconnexion")));
    });
    return content;
}

} // namespace

DesktopShell::DesktopShell(state::Container &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_sidebar(new Sidebar(this)), m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("desktopShell"));
    m_pages->setObjectName(QStringLiteral("pageStack"));
    for (int index = 0; index < kPageCount; ++index) {
        // An empty widget per page keeps stack indexes equal to page indexes before anything is
        // built.
        m_pages->addWidget(new QWidget);
        m_built.append(QPointer<QWidget>());
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_sidebar);
    layout->addWidget(m_pages, 1);

    connect(m_sidebar, &Sidebar::pageChosen, this, &DesktopShell::select);
    connect(m_sidebar, &Sidebar::signOutRequested, this, &DesktopShell::confirmSignOut);
    m_sidebar->setSelectedIndex(0);

    // A request already waiting in the cell is not acted on: only new ones are.
    m_container.listen(desktopNavProvider, this, [this](const std::optional<int> &request) { onPageRequest(request); });

    m_container.listen(
        userModelProvider, this, [this](const state::AsyncValue<std::optional<UserModel>> &) { showUserName(); }, true);
    ui::retranslateWith(this, [this] { showUserName(); });
}

// Null also for an index out of range, or when the page has been destroyed, since m_built holds
// QPointers.
QWidget *DesktopShell::page(int index) const
{
    if (index < 0 || index >= kPageCount)
        return nullptr;
    return m_built[index];
}

// On a hidden shell with nothing built yet, the first call builds the page, the second paints the
// sidebar, the third paints the page and the fourth returns false. Once the shell is visible,
// painting ahead stops.
bool DesktopShell::prepareStep()
{
    if (!m_visited.contains(m_selectedIndex)) {
        select(m_selectedIndex);
        return true;
    }
    const std::array<QWidget *, 2> parts{m_sidebar, m_built[m_selectedIndex]};
    if (m_paintedAhead >= int(parts.size()) || isVisible())
        return false;
    if (QWidget *part = parts[m_paintedAhead++])
        ui::paintOffscreen(part);
    return true;
}

void DesktopShell::showEvent(QShowEvent *event)
{
    // The first page is made as the shell first shows, unless it was made ahead.
    if (!m_visited.contains(m_selectedIndex))
        select(m_selectedIndex);
    QWidget::showEvent(event);
}

void DesktopShell::select(int index)
{
    if (index < 0 || index >= kPageCount)
        return;
    if (!m_visited.contains(index)) {
        // Marked before the page is built, so a nested call for the same index does not build
        // another.
        m_visited.insert(index);
        QWidget *placeholder = m_pages->widget(index);
        // Made inside the stack: moved there afterwards, every widget of the page would take
        // its style a second time.
        QWidget *built = PageFactory::create(index, m_container, m_pages);
        // Inserting at index pushes the placeholder to index + 1; removing it gives the later
        // pages their old numbers back. removeWidget does not delete the widget, hence
        // deleteLater.
        m_pages->insertWidget(index, built);
        m_pages->removeWidget(placeholder);
        placeholder->deleteLater();
        m_built[index] = built;
    }
    m_selectedIndex = index;
    // Set after the swap, which can shift the stack's current index.
    m_pages->setCurrentIndex(index);
    m_sidebar->setSelectedIndex(index);
}

void DesktopShell::onPageRequest(const std::optional<int> &request)
{
    // Emptying the cell below may call this listener again with no value, and this test ends that
    // second pass.
    if (!request || *request < 0 || *request >= kPageCount)
        return;
    select(*request);
    m_container.set(desktopNavProvider, std::nullopt);
}

void DesktopShell::showUserName()
{
    // A loaded profile's name is shown even when empty; the owner wording only stands in
    // while no profile is loaded.
    const state::AsyncValue<std::optional<UserModel>> profile = m_container.read(userModelProvider);
    if (profile.hasValue() && profile.value()->has_value())
        m_sidebar->setUserName(profile.value()->value().fullName);
    else
        m_sidebar->setUserName(translate("owner", QStringLiteral("Propriétaire")));
}

void DesktopShell::confirmSignOut()
{
    runSignOutConfirmation();
}

QCoro::Task<void> DesktopShell::runSignOutConfirmation()
{
    const QPointer<DesktopShell> self(this);
    state::Container *const container = &m_container;
    try {
        const QString title = translate("logout_title", QStringLiteral("Déconnexion"));
        QWidget *const question = signOutQuestion();
        const std::optional<QVariant> answer = co_await showDesktopDialog(this, title, question, 420);
        // The shell may have been destroyed while the dialog was open; a dismissal or a cancel
        // also ends here.
        if (!self || !answer || !answer->toBool())
            co_return;
        // Not awaited: the call returns at the first suspension, and the cells are invalidated
        // without waiting for the sign-out to finish.
        signOutUnawaited(container->read(authServiceProvider));
        container->invalidate(authStateProvider);
        container->invalidate(userModelProvider);
    } catch (...) {}
}
