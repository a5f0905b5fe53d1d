#pragma once

#include "platform/cloud/query_spec.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace embedded {

// What the field index can contribute to a query: per usable filter, the key ranges in
// which every matching document has an entry. The index only narrows the candidates;
// the query matcher still decides.
struct IndexPlan
{
    enum class Entry { Value = 0, ArrayElement = 1 };

    struct Range
    {
        QByteArray low; // inclusive
        QByteArray high; // exclusive
    };

    struct Condition
    {
        QString field; // indexed field name (see indexFieldName)
        Entry entry = Entry::Value;
        QList<Range> ranges; // a document matches only with an entry in one of them
        bool inequality = false; // from <, <=, > or >=
        bool plainName = true; // see hasPlainName

        // One value compared by equality.
        bool isPoint() const { return !inequality && entry == Entry::Value && ranges.size() == 1; }
    };

    // A filter that no document can satisfy (a null or NaN operand, ranges that exclude each other).
    bool matchesNothing = false;
    QList<Condition> conditions; // empty: the collection has to be scanned
    // Every document with entries in all the conditions' ranges satisfies every filter:
    // the index alone decides (no filter left to the matcher, no bound widened).
    bool exact = true;

    static IndexPlan build(const cloud::QuerySpec &query);
};

// The name under which a field path's values are indexed.
QString indexFieldName(const QStringList &fieldPath);
// Whether a field path's indexed name stands for it alone (no segment holds a separator).
bool hasPlainName(const QStringList &fieldPath);

} // namespace embedded
