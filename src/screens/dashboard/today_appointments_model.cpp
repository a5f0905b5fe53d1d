/*
 * Feeds the list of today's appointments and fills in client phone numbers as they become known.
 * show() stores the currency, settles the phone of each id it has not met before, then passes the
 * list to the base model. A number found later goes into a map keyed by appointment id, and only
 * its row is announced as changed.
 */
#include "screens/dashboard/today_appointments_model.h"

#include "services/client_phone_lookup.h"
#include "widgets/appointment_tile.h"

TodayAppointmentsModel::TodayAppointmentsModel(QObject *parent)
    : KeyedListModel<AppointmentModel>([](const AppointmentModel &a) { return a.id; }, parent)
{}

void TodayAppointmentsModel::show(QList<AppointmentModel> appointments, const QString &currency)
{
    m_currency = currency;
    for (const AppointmentModel &appointment : std::as_const(appointments)) {
        if (!m_phones.contains(appointment.id))
            lookUpPhone(appointment);
    }
    update(std::move(appointments));
}

QVariant TodayAppointmentsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const AppointmentModel &appointment = at(index.row());
    switch (role) {
    case AppointmentTile::AppointmentRole: return QVariant::fromValue(appointment);
    case AppointmentTile::PhoneRole: return m_phones.value(appointment.id);
    case AppointmentTile::CurrencyRole: return m_currency;
    case Qt::AccessibleTextRole: {
        const AppointmentTile::Texts texts =
            AppointmentTile::textsOf(appointment, m_phones.value(appointment.id), m_currency);
        return texts.time + QLatin1Char(' ') + texts.client + QLatin1Char(' ') + texts.details;
    }
    }
    return {};
}

void TodayAppointmentsModel::lookUpPhone(const AppointmentModel &appointment)
{
    const QString contactPhone = appointment.clientPhone.value_or(QString());
    // Stored before the lookup, even when empty: the entry keeps show() from asking again for this
    // id, and a number found later overwrites it.
    m_phones.insert(appointment.id, contactPhone);
    const QString &clientId = appointment.clientId;
    if (!contactPhone.isEmpty() || clientId.isEmpty() || clientId == QLatin1String("walk-in"))
        return;
    lookUpClientPhone(this, clientId, [this, appointmentId = appointment.id](const QString &phone) {
        phoneFound(appointmentId, phone);
    });
}

void TodayAppointmentsModel::phoneFound(const QString &appointmentId, const QString &phone)
{
    m_phones.insert(appointmentId, phone);
    // Rows may have moved or gone since the lookup began, so the row is searched by id now. The
    // accessible text is announced too, as it is built with the phone.
    const int row = rowOf(appointmentId);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row), {AppointmentTile::PhoneRole, Qt::AccessibleTextRole});
}
