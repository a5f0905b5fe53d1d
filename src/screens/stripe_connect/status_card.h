#pragma once

#include "platform/ui/card.h"
#include "screens/stripe_connect/connect_account.h"

class BusyButton;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QFrame;

// The account status: an icon, a title and a line for the status, what the account still
// lacks while it is pending, and the buttons to connect, continue the set-up or refresh.
class StatusCard : public ui::Card
{
    Q_OBJECT
public:
    static constexpr int kShownRequirements = 6;

    explicit StatusCard(QWidget *parent = nullptr);

    void setAccount(const ConnectAccount &account);
    // While a refresh or an onboarding request runs every button is disabled.
    void setBusy(bool busy);

Q_SIGNALS:
    void onboardRequested();
    void refreshRequested();

private:
    void refresh();

    ConnectAccount m_account;
    bool m_busy = false;
    QLabel *m_icon;
    QLabel *m_title;
    QLabel *m_subtitle;
    QFrame *m_requirements;
    QLabel *m_requirementsLabel;
    QLabel *m_requirementsList;
    BusyButton *m_connectButton;
    QPushButton *m_refreshButton;
    BusyButton *m_continueButton;
};
