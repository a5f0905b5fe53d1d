#pragma once

#include <platform/cloud/write.h>

#include <QList>
#include <QString>

namespace velora_cloud {

// The documents of a demo salon that a new owner can explore at once: the salon with its
// services, options, packs and offers, four team members, a month of appointments around
// today, client profiles and totals, conversations, shop products and orders, stock and
// expenses. Appointment times are the salon's wall clock written into UTC timestamps.
struct DemoSeed
{
    QString salonPath;
    QList<cloud::Write> writes;
};

DemoSeed buildDemoSeed(const QString &ownerUid, const QString &ownerEmail, const cloud::Timestamp &now);

} // namespace velora_cloud
