#pragma once

#include "platform/cloud/value.h"

#include <QDate>
#include <QString>

class DocumentReader;
namespace cloud {
class DocumentSnapshot;
}

// One monthly expense in `charges`. Its codes are stored in French in every language.
struct ChargeModel
{
    QString id;
    QString salonId;
    QString label;
    QString category = QStringLiteral("Variable"); // "Fixe" or "Variable"
    QString type =
        QStringLiteral("Autre"); // "Salaire", "Loyer", "Produits", "Équipement", "Factures", "Marketing", "Autre"
    double amount = 0.0;
    qint64 month = 1; // 1 .. 12
    qint64 year = QDate::currentDate().year();
    cloud::Timestamp createdAt = cloud::Timestamp::now();

    // Throws RecordError when a key has the wrong type.
    static ChargeModel fromDocument(const cloud::DocumentSnapshot &document);
    static ChargeModel fromMap(const QString &id, const cloud::ValueMap &data);

    cloud::ValueMap toMap() const;

private:
    static ChargeModel read(const DocumentReader &reader, const QString &id);
};
