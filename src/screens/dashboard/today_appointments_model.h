#pragma once

#include "models/appointment_model.h"
#include "widgets/keyed_list_model.h"

#include <QHash>
#include <QString>

// Today's appointments as the rows of the shared appointment tile, kept by identifier: the phone
// found for an appointment stays with it when the list changes. An appointment without a contact
// phone has its client's looked up once, when it first shows.
class TodayAppointmentsModel : public KeyedListModel<AppointmentModel>
{
    Q_OBJECT
public:
    explicit TodayAppointmentsModel(QObject *parent = nullptr);

    // `currency` is the salon's.
    void show(QList<AppointmentModel> appointments, const QString &currency);

    QVariant data(const QModelIndex &index, int role) const override;

private:
    void lookUpPhone(const AppointmentModel &appointment);
    void phoneFound(const QString &appointmentId, const QString &phone);

    QString m_currency;
    // By appointment: its contact phone when first shown, or its client's once found.
    QHash<QString, QString> m_phones;
};
