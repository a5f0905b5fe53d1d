#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class QMainWindow;
class QStackedLayout;

namespace state {
class Container;
}

// The root view: the interface language, then three gates in order: the version gate (too
// old to run?), the sign-in gate (an account signed in?) and the account-type gate (a salon
// owner's?). Only an owner reaches the main window.
class VeloraDesktopApp : public QWidget
{
    Q_OBJECT
public:
    explicit VeloraDesktopApp(state::Container &container, QWidget *parent = nullptr);

    // The view below the version gate: a progress ring, the forced-update page or the sign-in gate.
    QWidget *currentView() const;

    // The window options of the application: title, sizes, centred on the display under the
    // mouse cursor; then shown with the keyboard focus.
    static void applyWindowOptions(QMainWindow &window);

    // Start-up once the cloud services are initialised: the remembered sign-in is refreshed
    // (failures ignored), then the root view runs in the window.
    static QCoro::Task<void> run(QMainWindow &window, state::Container &container);

private:
    QCoro::Task<void> checkVersion();
    void applyLanguage(const QString &languageCode);
    void showView(QWidget *view);

    state::Container &m_container;
    QStackedLayout *m_layout;
    QPointer<QWidget> m_view;
};
