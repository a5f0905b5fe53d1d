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

    // Shows the window with the application's window options: title, sizes, centred on the
    // display under the mouse cursor, the keyboard focus; on a progress page until the root view
    // takes its place.
    static void open(QMainWindow &window);

    // Start-up once the cloud services are initialised, in the window, shown or not yet: the
    // remembered sign-in is refreshed (failures ignored), then the root view goes in.
    static QCoro::Task<void> run(QMainWindow &window, state::Container &container);

private:
    static void applyWindowOptions(QMainWindow &window);
    QCoro::Task<void> checkVersion();
    void applyLanguage(const QString &languageCode);
    void showView(QWidget *view);

    state::Container &m_container;
    QStackedLayout *m_layout;
    QPointer<QWidget> m_view;
};
