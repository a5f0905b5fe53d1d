/*
 * Reads the per-client totals of a salon and answers two questions about them: whether the client
 * is a walk-in and which service is the favourite. The factories pass a DocumentReader to read(),
 * which calls serviceCounts() for the nested map of counts. There is no way back to a map here, so
 * records are only read.
 */
#include "models/client_summary_model.h"

#include "models/document_reader.h"

#include "platform/cloud/snapshot.h"

#include <optional>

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
    // A salon has thousands of summaries: every field is given here, so that no default is
    // computed only to be replaced, and the clock is read only for a missing visit date.
    QString type = r.string(QStringLiteral("type"), QStringLiteral("registered"));
    QString name = r.string(QStringLiteral("clientName"), QStringLiteral("—"));
    QString phone = r.string(QStringLiteral("clientPhone"));
    const std::optional<cloud::Timestamp> firstVisit = r.optionalTimestamp(QStringLiteral("firstVisit"));
    const std::optional<cloud::Timestamp> lastVisit = r.optionalTimestamp(QStringLiteral("lastVisit"));
    // One clock reading serves both dates, so a summary that lacks both gets equal ones. With both
    // present, now is an unused default.
    const cloud::Timestamp now = firstVisit && lastVisit ? cloud::Timestamp() : cloud::Timestamp::now();
    const qint64 visitCount = r.integer(QStringLiteral("visitCount"), 0);
    const double totalSpent = r.real(QStringLiteral("totalSpent"), 0.0);
    return ClientSummaryModel{.id = id,
                              .type = std::move(type),
                              .clientName = std::move(name),
                              .clientPhone = std::move(phone),
                              .firstVisit = firstVisit.value_or(now),
                              .lastVisit = lastVisit.value_or(now),
                              .visitCount = visitCount,
                              .totalSpent = totalSpent,
                              .servicesCount = serviceCounts(r)};
}

// Copies the counts in the order the map yields them, which favoriteService() relies on to settle
// ties.
QList<std::pair<QString, qint64>> ClientSummaryModel::serviceCounts(const DocumentReader &r)
{
    const QString key = QStringLiteral("servicesCount");
    const ValueMap counts = r.map(key);
    QList<std::pair<QString, qint64>> result;
    result.reserve(counts.size());
    for (const auto &[service, count] : counts) {
        // Integers are the direct path; a DocumentReader, which indexes the whole map, is built
        // only for an entry of another type.
        if (count.type() == Value::Type::Integer) {
            result.append({service, count.toInteger()});
            continue;
        }
        // A null is 0; any other type is refused, naming the service within the field.
        result.append(
            {service, DocumentReader(QStringLiteral("%1 (%2)").arg(r.origin(), key), counts).integer(service, 0)});
    }
    return result;
}

// Any other type, an unknown one included, counts as not a walk-in.
bool ClientSummaryModel::isWalkIn() const
{
    return type == QLatin1String("walk-in");
}

QString ClientSummaryModel::favoriteService() const
{
    const std::pair<QString, qint64> *best = nullptr;
    for (const auto &entry : servicesCount) {
        // The strict comparison keeps the earlier entry on a tie: with Cut 3, Colour 5, Nails 5
        // the result is Colour. Counts of 0 or less are passed over.
        if (entry.second > 0 && (!best || entry.second > best->second))
            best = &entry;
    }
    return best ? best->first : QStringLiteral("—");
}
