#pragma once

#include "platform/cloud/value.h"

#include <QList>
#include <optional>

namespace cloud {

using FieldPath = QStringList;

// One field transform, applied after the write's fields, as the server applies it.
struct FieldTransform
{
    FieldPath field;
    Sentinel::Kind kind; // never DeleteField
    Value operand; // the increment, or the list of elements; null for a server timestamp
};

// One document write as the backends receive it (the shape of the database's commit protocol).
struct Write
{
    enum class Kind { Update, Delete };
    enum class Precondition { None, Exists, NotExists };

    Kind kind = Kind::Update;
    QString path;
    ValueMap fields; // sentinels removed
    // Without a mask the document is replaced by fields; with one, each masked path is
    // set from fields where present there and deleted where absent.
    std::optional<QList<FieldPath>> updateMask;
    QList<FieldTransform> transforms;
    Precondition precondition = Precondition::None;
};

struct SetOptions
{
    bool merge = false;
};

// The writes behind the document operations; throw CloudError(invalid-argument) on data
// the database refuses (a delete sentinel outside a merge or update, a sentinel inside a list, ...).
Write makeSetWrite(const QString &path, const ValueMap &data, SetOptions options = {});
// fields: dotted field paths to values ("stock": 3, "address.city": "Rabat").
Write makeUpdateWrite(const QString &path, const ValueMap &fields);
Write makeDeleteWrite(const QString &path);
// Throws CloudError(invalid-argument) for writes the database refuses to commit together:
// an update of a document that an earlier write of the same commit deletes.
void checkCommitOrder(const QList<Write> &writes);

} // namespace cloud
