#pragma once

#include "platform/cloud/query_spec.h"

#include <QList>
#include <QString>
#include <optional>

// One field of an index: ordered one way, or an array's contents.
struct IndexField
{
    enum class Kind { Ascending, Descending, Contains };
    QString path;
    Kind kind = Kind::Ascending;
    bool operator==(const IndexField &) const = default;
};

// A composite index of one collection group, as a deployment's index file declares it.
struct CompositeIndex
{
    QString collectionGroup;
    QList<IndexField> fields;
};

// What a query needs of a composite index: its matched fields (equalities and array contents) in
// any order, then its ordered fields in order.
struct IndexNeed
{
    QString collectionGroup;
    QList<IndexField> matched;
    QList<IndexField> ordered;

    bool isServedBy(const CompositeIndex &index) const;
    QString describe() const;
};

// The composite index the cloud database needs to answer `query`, by its rules: none for a query
// of equality filters only (it merges the fields' own indexes), nor for one filtered or ordered on
// a single field; otherwise the matched fields, then the explicit orders, then the inequality
// fields not ordered, ascending.
std::optional<IndexNeed> indexNeed(const cloud::QuerySpec &query);

// The composite indexes of a deployment's index file; throws std::runtime_error on a file it
// cannot read.
QList<CompositeIndex> readIndexFile(const QString &file);
