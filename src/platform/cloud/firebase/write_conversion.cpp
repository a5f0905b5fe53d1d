/*
 * Turns a list of writes into the bytes of one commit request. Nested messages are built from the
 * inside out: a part is finished in its own WireWriter and then embedded in its parent with its
 * length in front. The request holds the database name, the writes in list order and the
 * transaction, if there is one; a write is either a delete or an update, and carries at most one
 * precondition.
 */
#include "platform/cloud/firebase/write_conversion.h"

#include "platform/cloud/firebase/resource_names.h"
#include "platform/cloud/firebase/value_conversion.h"
#include "platform/cloud/firebase/wire_writer.h"

#include <string_view>

namespace firebase {
namespace {

using cloud::Sentinel;
using cloud::Write;

// The view only borrows the array's memory. Temporaries passed through it below live until the end
// of the full expression, by which time WireWriter::bytes has copied them.
std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

// Field numbers of google.firestore.v1.Write and DocumentTransform.FieldTransform.
enum WriteField { Update = 1, Delete = 2, UpdateMask = 3, CurrentDocument = 4, UpdateTransforms = 7 };
enum TransformField {
    FieldPath = 1,
    SetToServerValue = 2,
    Increment = 3,
    AppendMissingElements = 6,
    RemoveAllFromArray = 7
};
constexpr int kRequestTime = 1;

WireWriter encodeTransform(const cloud::FieldTransform &transform, const ResourceNames &names)
{
    WireWriter out;
    out.bytes(FieldPath, view(cloud::joinFieldPath(transform.field).toUtf8()));
    switch (transform.kind) {
    case Sentinel::Kind::ServerTimestamp: out.varint(SetToServerValue, kRequestTime); break;
    case Sentinel::Kind::Increment: {
        WireWriter operand;
        writeValue(operand, transform.operand, names);
        out.message(Increment, operand);
        break;
    }
    case Sentinel::Kind::ArrayUnion:
    case Sentinel::Kind::ArrayRemove: {
        WireWriter elements;
        for (const cloud::Value &element : transform.operand.toList()) {
            WireWriter encoded;
            writeValue(encoded, element, names);
            elements.message(1, encoded);
        }
        // An empty operand list still emits the field, with length zero, so the kind of transform
        // is not lost.
        out.message(transform.kind == Sentinel::Kind::ArrayUnion ? AppendMissingElements : RemoveAllFromArray,
                    elements);
        break;
    }
    case Sentinel::Kind::DeleteField: break; // never a transform: the write's mask deletes the field
    }
    return out;
}

WireWriter encodeWrite(const Write &write, const ResourceNames &names,
                       const std::optional<cloud::Timestamp> &updateTime)
{
    WireWriter out;
    if (write.kind == Write::Kind::Delete) {
        out.bytes(Delete, view(names.documentName(write.path).toUtf8()));
    } else {
        WireWriter document;
        writeDocument(document, write.path, write.fields, names);
        out.message(Update, document);
        // A mask that is present but empty is written as a zero-length field, which keeps it
        // distinct from an absent one.
        if (write.updateMask) {
            WireWriter mask;
            for (const cloud::FieldPath &field : *write.updateMask)
                mask.bytes(1, view(cloud::joinFieldPath(field).toUtf8()));
            out.message(UpdateMask, mask);
        }
        for (const cloud::FieldTransform &transform : write.transforms)
            out.message(UpdateTransforms, encodeTransform(transform, names));
    }
    // The given version is tested first, so it replaces the write's own precondition and the field
    // is emitted only once.
    if (updateTime) {
        WireWriter version;
        writeTimestamp(version, *updateTime);
        WireWriter precondition;
        precondition.message(2, version);
        out.message(CurrentDocument, precondition);
    } else if (write.precondition != Write::Precondition::None) {
        WireWriter precondition;
        // A precondition other than Exists sends an explicit 0; the writer keeps zero values, so
        // the field stays present.
        precondition.varint(1, write.precondition == Write::Precondition::Exists ? 1 : 0);
        out.message(CurrentDocument, precondition);
    }
    return out;
}

} // namespace

std::string encodeCommitRequest(const QList<Write> &writes, const QByteArray &transaction, const ResourceNames &names,
                                const QList<std::optional<cloud::Timestamp>> &updateTimes)
{
    WireWriter request;
    request.bytes(1, view(names.database().toUtf8()));
    // QList::value() gives an empty optional past the end, so the default empty updateTimes leaves
    // each write with its own precondition.
    for (qsizetype i = 0; i < writes.size(); ++i)
        request.message(2, encodeWrite(writes.at(i), names, updateTimes.value(i)));
    if (!transaction.isEmpty())
        request.bytes(3, view(transaction));
    return request.data();
}

} // namespace firebase
