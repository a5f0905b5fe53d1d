#pragma once

#include "platform/cloud/value.h"
#include "platform/subscription.h"
#include "screens/stripe_connect/connect_account.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class CartDepositCard;
class LocationGate;
class NoShowDepositCard;
class QLabel;
class QStackedWidget;
class QVBoxLayout;
class StatusCard;

namespace state {
class Container;
}

// Page 14: the salon's card-payment account as the server last reported it, the set-up and
// refresh of that account through the cloud functions, help over WhatsApp while card payments
// are off, and the deposit settings once they are on. While the salon has no position the page
// is the location form.
class StripeConnectScreen : public QWidget
{
    Q_OBJECT
public:
    explicit StripeConnectScreen(state::Container &container, QWidget *parent = nullptr);

    bool isBusy() const { return m_busy; }

private:
    void syncStatusSilently();
    void refresh();
    void onboard();
    void contactSupport();

    void showLocationGate(const QString &salonId);
    void showStatusContent(const QString &salonId);
    void stopSalonRead();
    void showDocument(const cloud::ValueMap &salon);
    void setBusy(bool busy);

    bool m_busy = false;
    QStackedWidget *m_stack;
    QWidget *m_loadingPage;
    QLabel *m_errorLabel;
    QWidget *m_statusPage;
    QLabel *m_title;
    StatusCard *m_statusCard;
    QWidget *m_supportCard;
    QVBoxLayout *m_depositColumn;
    QPointer<LocationGate> m_gate;
    QString m_gateSalonId;
    QPointer<CartDepositCard> m_cartDepositCard;
    QPointer<NoShowDepositCard> m_noShowDepositCard;
    std::optional<QString> m_readSalonId; // of the live read of the salon document
    Subscription m_salonRead;
    QString m_currency = QStringLiteral("MAD");
};
