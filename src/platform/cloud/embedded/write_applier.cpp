/*
 * Computes what a document holds after one write, without storing anything: the caller passes the
 * fields before the write and gets the new ones back. apply() checks the precondition, builds the
 * fields from the write, then runs each transform on the value its field has by then. A failed
 * precondition or an unusable transform throws, and since the work is done on a copy, the caller's
 * current fields stay as they were.
 */
#include "platform/cloud/embedded/write_applier.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/document_fields.h"

#include <algorithm>
#include <limits>

namespace embedded::WriteApplier {

namespace {

using cloud::Value;

Value increment(const Value *current, const Value &operand)
{
    // A missing or non-numeric field counts as no number at all, so the operand itself becomes the
    // value, with its own type.
    if (!current || !current->isNumber())
        return operand;
    if (current->type() == Value::Type::Integer && operand.type() == Value::Type::Integer) {
        qint64 sum = 0;
        if (!__builtin_add_overflow(current->toInteger(), operand.toInteger(), &sum))
            return Value(sum);
        // Integers saturate instead of wrapping. A sum overflows only when both numbers have the
        // same sign, so the operand's sign tells which limit was passed: the largest qint64 plus 1
        // stays the largest.
        return Value(operand.toInteger() > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min());
    }
    // One real operand makes the result real: 1 + 0.5 gives 1.5, and 1 + 1.0 gives the real 2.0,
    // not an integer.
    return Value(current->toDouble() + operand.toDouble());
}

// Array transforms compare by value: 1 and 1.0 are one element, and so are two NaNs.
bool containsEquivalent(const cloud::ValueList &list, const Value &value)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const Value &element) { return cloud::compareValues(element, value) == 0; });
}

} // namespace

Value transform(const cloud::FieldTransform &transform, const Value *current, cloud::Timestamp commitTime)
{
    // Stands in for an operand that is not a list: a union then adds nothing and a removal takes
    // nothing out.
    const cloud::ValueList noElements;
    const cloud::ValueList &elements =
        transform.operand.type() == Value::Type::Array ? transform.operand.toList() : noElements;
    switch (transform.kind) {
    case cloud::Sentinel::Kind::ServerTimestamp:
        // Firestore stamps the request time to the millisecond, the same for the whole commit.
        return Value(cloud::Timestamp::fromMillis(commitTime.toMillis()));
    case cloud::Sentinel::Kind::Increment:
        if (!transform.operand.isNumber())
            throw cloud::CloudError(cloud::ErrorCode::InvalidArgument, QStringLiteral("An increment needs a number"));
        return increment(current, transform.operand);
    case cloud::Sentinel::Kind::ArrayUnion: {
        cloud::ValueList result =
            current && current->type() == Value::Type::Array ? current->toList() : cloud::ValueList();
        // Each element is compared with the result as it grows, so repeats among the new elements
        // collapse too: [1] with [2, 2, 1.0] becomes [1, 2]. Duplicates already in the field are
        // left alone.
        for (const Value &element : elements) {
            if (!containsEquivalent(result, element))
                result.append(element);
        }
        return Value(std::move(result));
    }
    case cloud::Sentinel::Kind::ArrayRemove: {
        cloud::ValueList result =
            current && current->type() == Value::Type::Array ? current->toList() : cloud::ValueList();
        // Takes out every occurrence, not just the first: [1, 2, 1] without [1.0] becomes [2].
        result.removeIf([&](const Value &element) { return containsEquivalent(elements, element); });
        return Value(std::move(result));
    }
    // A field deletion has no value to return, so it leaves the switch and ends in the error
    // below.
    case cloud::Sentinel::Kind::DeleteField: break;
    }
    throw cloud::CloudError(cloud::ErrorCode::InvalidArgument, QStringLiteral("Unsupported field transform"));
}

std::optional<cloud::ValueMap> apply(const cloud::Write &write, const std::optional<cloud::ValueMap> &current,
                                     cloud::Timestamp commitTime)
{
    switch (write.precondition) {
    case cloud::Write::Precondition::Exists:
        if (!current)
            throw cloud::CloudError(cloud::ErrorCode::NotFound,
                                    QStringLiteral("No document to update: %1").arg(write.path));
        break;
    case cloud::Write::Precondition::NotExists:
        if (current)
            throw cloud::CloudError(cloud::ErrorCode::AlreadyExists,
                                    QStringLiteral("Document already exists: %1").arg(write.path));
        break;
    case cloud::Write::Precondition::None: break;
    }
    // Deletion comes after the precondition, so deleting can still fail, but before fields and
    // transforms, which have no effect on it.
    if (write.kind == cloud::Write::Kind::Delete)
        return std::nullopt;

    cloud::ValueMap fields;
    if (!write.updateMask) {
        fields = write.fields;
    } else {
        if (current)
            fields = *current;
        // The mask, not the write's fields, decides what changes. With {a: 1, b: 2}, the mask [b,
        // c] and the fields {c: 3}, b is removed, c is set and a is kept, giving {a: 1, c: 3}.
        for (const cloud::FieldPath &path : *write.updateMask) {
            if (const Value *value = DocumentFields::find(write.fields, path))
                DocumentFields::set(fields, path, *value);
            else
                DocumentFields::remove(fields, path);
        }
    }
    // Each transform reads the result of the steps before it, so two increments by 1 on a field
    // holding 5 give 7.
    for (const cloud::FieldTransform &fieldTransform : write.transforms)
        DocumentFields::set(fields, fieldTransform.field,
                            transform(fieldTransform, DocumentFields::find(fields, fieldTransform.field), commitTime));
    return fields;
}

} // namespace embedded::WriteApplier
