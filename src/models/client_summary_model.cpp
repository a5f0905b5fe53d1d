#include "models/client_summary_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

using cloud::Value;
using cloud::ValueMap;

ClientSummaryModel ClientSummaryModel::fromDocument(const cloud::DocumentSnapshot &document)
{
    return read(DocumentReader(document.path(), existingData(document)), document.id());
}

ClientSummaryModel ClientSummaryModel::fromMap(const QString &id, const ValueMap &data)
{
    return read(DocumentReader(QStringLiteral("clientSummaries/") + id, data), id);
}

ClientSummaryModel ClientSummaryModel::read(const DocumentReader &r, const QString &id)
{
    ClientSummaryModel c;
    c.id = id;
    c.type = r.string(QStringLiteral("type"), QStringLiteral("registered"));
    c.clientName = r.string(QStringLiteral("clientName"), QStringLiteral("—"));
    c.clientPhone = r.string(QStringLiteral("clientPhone"));
    const cloud::Timestamp now = cloud::Timestamp::now();
    c.firstVisit = r.timestamp(QStringLiteral("firstVisit"), now);
    c.lastVisit = r.timestamp(QStringLiteral("lastVisit"), now);
    c.visitCount = r.integer(QStringLiteral("visitCount"), 0);
    c.totalSpent = r.real(QStringLiteral("totalSpent"), 0.0);
    const QString countsKey = QStringLiteral("servicesCount");
    const ValueMap counts = r.map(countsKey);
    const DocumentReader countReader(QStringLiteral("%1 (%2)").arg(r.origin(), countsKey), counts);
    for (const auto &entry : counts)
        c.servicesCount.append({entry.first, countReader.integer(entry.first, 0)});
    return c;
}

bool ClientSummaryModel::isWalkIn() const
{
    return type == QLatin1String("walk-in");
}

QString ClientSummaryModel::favoriteService() const
{
    const std::pair<QString, qint64> *best = nullptr;
    for (const auto &entry : servicesCount) {
        if (entry.second > 0 && (!best || entry.second > best->second))
            best = &entry;
    }
    return best ? best->first : QStringLiteral("—");
}
