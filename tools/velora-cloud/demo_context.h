#pragma once

#include <platform/cloud/write.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

namespace velora_cloud::demo {

struct Client
{
    QString id; // "walk-in" or empty for clients entered at the salon
    QString name;
    QString phone;
    QString email;
    QString city;
};

// What the parts of the demo share: who and when, and the writes collected so far.
struct DemoContext
{
    QString ownerUid;
    QString ownerEmail;
    QString salonId;
    QString salonName;
    cloud::Timestamp now;
    QTimeZone zone; // the salon's
    QDate today; // in the salon's zone
    QList<Client> clients; // accounts of the client application
    QList<cloud::Write> writes;

    QString salonPath() const { return QStringLiteral("salons/") + salonId; }
    void set(const QString &path, const cloud::ValueMap &fields) { writes.append(cloud::makeSetWrite(path, fields)); }
    // An instant at hour o'clock in the salon, days before today; never later than now.
    cloud::Timestamp daysAgo(qint64 days, int hour = 10) const;
};

cloud::Value strings(const QStringList &list);
QString randomHex(int bytes);

} // namespace velora_cloud::demo
