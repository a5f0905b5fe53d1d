#pragma once

#include "platform/ui/card.h"

#include <QCoro/QCoroTask>
#include <QString>

class BusyButton;
class WriteGuard;
class QLabel;
class QLineEdit;
class QWidget;

namespace ui {
class ToggleSwitch;
}

// The deposit asked from clients who often cancel: a percentage of the booking, or off.
class NoShowDepositCard : public ui::Card
{
    Q_OBJECT
public:
    NoShowDepositCard(QString salonId, double rate, QWidget *parent = nullptr);

    bool isSaving() const;

private:
    QCoro::Task<void> save();

    QString m_salonId;
    bool m_enabled;
    ui::ToggleSwitch *m_switch;
    QLineEdit *m_rateCtrl;
    QWidget *m_rateBox;
    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_rateLabel;
    BusyButton *m_saveButton;
    WriteGuard *m_guard;
};
