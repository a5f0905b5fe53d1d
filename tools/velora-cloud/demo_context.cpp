/*
 * Computes the demo's past instants and supplies two small helpers, for string lists and random
 * hexadecimal text.
 */
#include "demo_context.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace velora_cloud::demo {

cloud::Timestamp DemoContext::daysAgo(qint64 days, int hour) const
{
    const cloud::Timestamp t = cloud::Timestamp::fromDateTime(QDateTime(today.addDays(-days), QTime(hour, 0), zone));
    // At 8:00 in the morning, daysAgo(0) would give 10:00; the cap makes it 7:00.
    return std::min(t, cloud::Timestamp{now.seconds - 3600, now.nanos});
}

cloud::Value strings(const QStringList &list)
{
    cloud::ValueList values;
    for (const QString &s : list)
        values.append(s);
    return values;
}

QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    // Fills whole 32-bit words, so bytes must be a multiple of 4: 8 bytes give 16 digits.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(data.data()), bytes / 4);
    return QString::fromLatin1(data.toHex());
}

} // namespace velora_cloud::demo
