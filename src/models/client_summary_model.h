#pragma once

#include "platform/cloud/value.h"

#include <QList>
#include <QString>
#include <utility>

class DocumentReader;
namespace cloud {
class DocumentSnapshot;
}

// One client's totals in `salons/{salonId}/clientSummaries`, kept by the server.
struct ClientSummaryModel
{
    QString id;
    QString type = QStringLiteral("registered"); // "registered" or "walk-in"
    QString clientName = QStringLiteral("—");
    QString clientPhone;
    cloud::Timestamp firstVisit = cloud::Timestamp::now();
    cloud::Timestamp lastVisit = cloud::Timestamp::now();
    qint64 visitCount = 0;
    double totalSpent = 0.0;
    // Service name -> count, in stored order: the favourite's ties go to the first stored.
    QList<std::pair<QString, qint64>> servicesCount;

    // Throws RecordError when a key has the wrong type.
    static ClientSummaryModel fromDocument(const cloud::DocumentSnapshot &document);
    static ClientSummaryModel fromMap(const QString &id, const cloud::ValueMap &data);

    bool isWalkIn() const;
    // The most counted service above 0, the first stored among equals; "—" when none.
    QString favoriteService() const;

private:
    static ClientSummaryModel read(const DocumentReader &reader, const QString &id);
    static QList<std::pair<QString, qint64>> serviceCounts(const DocumentReader &reader);
};
