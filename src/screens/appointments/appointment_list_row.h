#pragma once

#include "models/appointment_model.h"

#include <QSet>
#include <QString>
#include <QStringList>

// An appointment of the whole period as the list searches and shows it, and as its detail
// dialog needs it: a year of a large salon is held while the page lives, so it keeps only those
// fields, and the texts that repeat (services, members, statuses, clients' ids) are shared
// between rows.
class AppointmentListRow
{
public:
    // Texts met more than once are kept once.
    using SharedTexts = QSet<QString>;

    AppointmentListRow() = default;
    AppointmentListRow(AppointmentModel &&appointment, SharedTexts &shared);

    const QString &id() const { return m_id; }
    const QString &clientId() const { return m_clientId; }
    const cloud::Timestamp &dateTime() const { return m_dateTime; }
    const QString &status() const { return m_status; }
    // Absent: empty.
    const QString &clientName() const { return m_clientName; }
    const QString &serviceName() const { return m_serviceName; }
    // Its client name or service name, lower-cased, contains `lowered`.
    bool matches(const QString &lowered) const;
    AppointmentModel toModel(const QString &salonId) const;

private:
    enum Present : quint8 {
        ClientName = 1,
        ClientPhone = 2,
        MemberId = 4,
        MemberName = 8,
        Options = 16,
        PaymentStatus = 32,
        PaymentAmount = 64,
    };

    QString m_id;
    QString m_clientId;
    QString m_clientName;
    QString m_clientPhone;
    QString m_serviceName;
    QString m_status;
    QString m_memberId;
    QString m_memberName;
    QString m_paymentStatus;
    QStringList m_options;
    cloud::Timestamp m_dateTime;
    double m_price = 0.0;
    double m_paymentAmount = 0.0;
    qint32 m_durationMinutes = 0;
    quint8 m_present = 0;
};
