/*
 * Packs an appointment into a compact row and rebuilds the model from it on demand. Optional
 * fields are stored as plain values plus a bit in m_present, which lets toModel tell an absent
 * value from an empty one. Texts that repeat go through a set the caller passes to each row. The
 * salon's id is not kept, so the caller supplies it again on the way back.
 */
#include "screens/appointments/appointment_list_row.h"

namespace {

// QString is implicitly shared, so assigning the set's equal string makes text refer to that
// buffer and release its own.
void share(QString &text, AppointmentListRow::SharedTexts &shared)
{
    const auto found = shared.constFind(text);
    if (found != shared.cend())
        text = *found;
    else
        shared.insert(text);
}

} // namespace

AppointmentListRow::AppointmentListRow(AppointmentModel &&a, SharedTexts &shared)
    : m_id(std::move(a.id)), m_clientId(std::move(a.clientId)), m_serviceName(std::move(a.serviceName)),
      m_status(std::move(a.status)), m_dateTime(a.dateTime), m_price(a.price),
      m_durationMinutes(qint32(a.durationMinutes))
{
    share(m_clientId, shared);
    share(m_serviceName, shared);
    share(m_status, shared);
    // With only a client name and a member's id present, m_present ends as 1 | 4 = 5, and toModel
    // fills just those two.
    const auto take = [this](std::optional<QString> &from, QString &to, Present flag, SharedTexts *sharedTexts) {
        if (!from)
            return;
        to = std::move(*from);
        if (sharedTexts)
            share(to, *sharedTexts);
        m_present |= flag;
    };
    take(a.clientName, m_clientName, ClientName, nullptr);
    take(a.clientPhone, m_clientPhone, ClientPhone, nullptr);
    take(a.assignedMemberId, m_memberId, MemberId, &shared);
    take(a.assignedMemberName, m_memberName, MemberName, &shared);
    take(a.paymentStatus, m_paymentStatus, PaymentStatus, &shared);
    if (a.selectedOptions) {
        m_options = std::move(*a.selectedOptions);
        m_present |= Options;
    }
    if (a.paymentAmount) {
        m_paymentAmount = *a.paymentAmount;
        m_present |= PaymentAmount;
    }
}

// An empty search text matches every row, and an absent client name leaves only the service name
// to match.
bool AppointmentListRow::matches(const QString &lowered) const
{
    return m_clientName.toLower().contains(lowered) || m_serviceName.toLower().contains(lowered);
}

AppointmentModel AppointmentListRow::toModel(const QString &salonId) const
{
    AppointmentModel a;
    a.id = m_id;
    a.clientId = m_clientId;
    a.salonId = salonId;
    a.serviceName = m_serviceName;
    a.price = m_price;
    a.dateTime = m_dateTime;
    a.status = m_status;
    a.durationMinutes = m_durationMinutes;
    const auto give = [this](const QString &from, std::optional<QString> &to, Present flag) {
        if (m_present & flag)
            to = from;
    };
    give(m_clientName, a.clientName, ClientName);
    give(m_clientPhone, a.clientPhone, ClientPhone);
    give(m_memberId, a.assignedMemberId, MemberId);
    give(m_memberName, a.assignedMemberName, MemberName);
    give(m_paymentStatus, a.paymentStatus, PaymentStatus);
    if (m_present & Options)
        a.selectedOptions = m_options;
    if (m_present & PaymentAmount)
        a.paymentAmount = m_paymentAmount;
    return a;
}
