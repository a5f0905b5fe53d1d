/*
 * Declares a settings form whose two numbers and never-expire choice are plain members, so the
 * getters read them without asking the controls.
 */
#pragma once

#include "platform/cloud/value.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class SliderRow;
class WriteGuard;

namespace ui {
class ToggleSwitch;
}

// The loyalty points settings: the cashback percentage and how long points stay valid.
class LoyaltyDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 480;

    LoyaltyDialog(QString salonId, cloud::ValueMap stored, QWidget *parent = nullptr);

    static void open(QWidget *context, QString salonId, cloud::ValueMap stored);

    qint64 cashbackPercent() const { return m_cashback; }
    qint64 expirationDays() const { return m_days; }
    bool neverExpire() const { return m_neverExpire; }

private:
    void refresh();
    // As a coroutine this can be suspended while the dialog is destroyed, so members may be used
    // after a wait only once the dialog is known to exist.
    QCoro::Task<void> save();

    QString m_salonId;
    cloud::ValueMap m_stored;
    qint64 m_cashback;
    qint64 m_days;
    bool m_neverExpire;
    WriteGuard *m_guard;
    SliderRow *m_cashbackRow;
    ui::ToggleSwitch *m_neverExpireSwitch;
    SliderRow *m_daysRow;
};
