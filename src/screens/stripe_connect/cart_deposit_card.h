#pragma once

#include "platform/ui/card.h"

#include <QCoro/QCoroTask>
#include <QString>

class BusyButton;
class WriteGuard;
class QLabel;
class QLineEdit;

// The cart deposit policy: a fixed deposit asked once a booking's total reaches a threshold.
// Both values are written together, or both as 0 to switch the policy off.
class CartDepositCard : public ui::Card
{
    Q_OBJECT
public:
    CartDepositCard(QString salonId, QString currency, double threshold, double amount, QWidget *parent = nullptr);

    bool isSaving() const;

private:
    QCoro::Task<void> save();

    QString m_salonId;
    QString m_currency;
    QLineEdit *m_thresholdCtrl;
    QLineEdit *m_amountCtrl;
    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_thresholdLabel;
    QLabel *m_amountLabel;
    BusyButton *m_saveButton;
    WriteGuard *m_guard;
};
