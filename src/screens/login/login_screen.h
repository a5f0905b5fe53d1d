#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace state {
class Container;
}
namespace ui {
class ProgressRing;
}

// The sign-in page: e-mail and password, the reset e-mail, and where salon accounts come
// from. A successful sign-in shows nothing here: the sign-in gate replaces the page.
class LoginScreen : public QWidget
{
    Q_OBJECT
public:
    explicit LoginScreen(state::Container &container, std::optional<QString> message = std::nullopt,
                         QWidget *parent = nullptr);

    // The error line, empty when none is shown.
    QString errorText() const { return m_errorText.value_or(QString()); }
    bool isBusy() const { return m_busy; }

    // The French text shown for an authentication failure code.
    static QString messageForCode(const QString &code);

private:
    // Enter in a field and the main button: one sign-in at a time.
    void requestSignIn();
    QCoro::Task<void> signIn(bool isRetry = false);
    void showForgotPassword();
    void showCreateAccountInfo();
    void setBusy(bool busy);
    void setError(std::optional<QString> text);
    void updatePasswordVisibility();

    state::Container &m_container;
    QLineEdit *m_email;
    QLineEdit *m_password;
    QAction *m_passwordToggle;
    QFrame *m_errorBox;
    QLabel *m_errorLabel;
    QPushButton *m_submit;
    ui::ProgressRing *m_submitRing;
    std::optional<QString> m_errorText;
    bool m_busy = false;
    bool m_passwordHidden = true;
};
