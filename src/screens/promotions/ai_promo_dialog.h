#pragma once

#include "platform/cloud/value.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

class SliderRow;
class WriteGuard;

namespace ui {
class ToggleSwitch;
}

// The percentages of the smart promotions the server makes: best client, absent client and
// after how many weeks, loyal client and from how many visits, and the birthday offer.
class AiPromoDialog : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 520;

    AiPromoDialog(QString salonId, cloud::ValueMap stored, QWidget *parent = nullptr);

    static void open(QWidget *context, QString salonId, cloud::ValueMap stored);

    // The seven settings in their stored order.
    cloud::ValueMap values() const;

private:
    struct Setting
    {
        QString key;
        qint64 value;
        QString suffix;
        SliderRow *row;
    };

    SliderRow *addSlider(const QString &key, qint64 fallback, int minimum, int maximum, const QString &label,
                         const QString &hint, const QString &suffix);
    void refresh();
    QCoro::Task<void> save();

    QString m_salonId;
    cloud::ValueMap m_stored;
    QList<Setting> m_settings;
    bool m_birthdayEnabled;
    ui::ToggleSwitch *m_birthdaySwitch = nullptr;
    SliderRow *m_birthdayRow = nullptr;
    WriteGuard *m_guard;
};
