/*
 * Builds the writes for setting, updating and deleting a document from caller data, and checks the
 * order of writes in a commit. Set and update data is split three ways: plain values go into the
 * fields, paths to replace or remove into the mask, and the remaining sentinels into transforms.
 * parseMap does this recursively for maps, with the mode deciding what a delete sentinel means and
 * whether paths are masked. Invalid input throws an invalid-argument error from refuse(), so no
 * partly built write is returned.
 */
#include "platform/cloud/write.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/document_limits.h"
#include "platform/cloud/path.h"

#include <QHash>

namespace cloud {
namespace {

enum class Mode { Set, Merge, Update, UpdateNested };

// Never returns, which is why cases below can end in it without a break. An empty field path
// leaves the field out of the message.
[[noreturn]] void refuse(const QString &message, const FieldPath &field = {})
{
    throw CloudError(ErrorCode::InvalidArgument,
                     field.isEmpty() ? message
                                     : QStringLiteral("%1 (field %2)").arg(message, describeFieldPath(field)));
}

// Data stored as it is: no sentinel anywhere, no list directly inside a list.
void checkPlain(const Value &value, const FieldPath &field, bool insideList)
{
    switch (value.type()) {
    case Value::Type::Sentinel:
        refuse(insideList ? QStringLiteral("FieldValue sentinels cannot be used inside a list")
                          : QStringLiteral("FieldValue sentinels cannot be used here"),
               field);
    case Value::Type::Array:
        if (insideList)
            refuse(QStringLiteral("Nested lists are not supported"), field);
        // Elements keep the path of their list, so an error inside one names the list's field and
        // not a position.
        for (const Value &element : value.toList())
            checkPlain(element, field, true);
        break;
    case Value::Type::Map:
        for (const auto &[key, child] : value.toMap()) {
            if (key.isEmpty())
                refuse(QStringLiteral("Field names cannot be empty"), field);
            checkPlain(child, field + FieldPath{key}, false);
        }
        break;
    default: break;
    }
}

FieldTransform makeTransform(const Sentinel &sentinel, const FieldPath &field)
{
    // The operand starts as null and stays so for a server timestamp, which needs none.
    FieldTransform transform{field, sentinel.kind, Value()};
    switch (sentinel.kind) {
    case Sentinel::Kind::ServerTimestamp: break;
    case Sentinel::Kind::Increment:
        if (!sentinel.operand || !sentinel.operand->isNumber())
            refuse(QStringLiteral("increment() needs a number"), field);
        transform.operand = *sentinel.operand;
        break;
    case Sentinel::Kind::ArrayUnion:
    case Sentinel::Kind::ArrayRemove:
        if (!sentinel.operand || sentinel.operand->type() != Value::Type::Array)
            refuse(QStringLiteral("arrayUnion() and arrayRemove() need a list"), field);
        // The elements end up inside a list, so they are checked as such: arrayUnion([[1]]) is
        // refused like any nested list.
        for (const Value &element : sentinel.operand->toList())
            checkPlain(element, field, true);
        transform.operand = *sentinel.operand;
        break;
    case Sentinel::Kind::DeleteField: refuse(QStringLiteral("deleteField() cannot be used here"), field);
    }
    return transform;
}

// Collects results across the whole parseMap recursion. The mask is filled only in a merge;
// makeUpdateWrite keeps a mask of its own.
struct Parsed
{
    QList<FieldPath> mask;
    QList<FieldTransform> transforms;
};

// The map with its sentinels taken out into transforms (and, in a merge, delete paths into the mask).
ValueMap parseMap(const ValueMap &data, const FieldPath &prefix, Mode mode, Parsed &parsed)
{
    ValueMap result;
    for (const auto &[key, value] : data) {
        if (key.isEmpty())
            refuse(QStringLiteral("Field names cannot be empty"), prefix);
        const FieldPath field = prefix + FieldPath{key};
        if (value.isSentinel()) {
            const Sentinel &sentinel = value.toSentinel();
            if (sentinel.kind != Sentinel::Kind::DeleteField) {
                parsed.transforms.append(makeTransform(sentinel, field));
            } else if (mode == Mode::Merge) {
                parsed.mask.append(field);
            } else if (mode == Mode::Set) {
                refuse(QStringLiteral("deleteField() can only be used in update() or in set() with merge"), field);
            } else {
                refuse(QStringLiteral("deleteField() can only appear at the top level of update data"), field);
            }
            continue;
        }
        if (value.type() == Value::Type::Map) {
            // An empty map has no inner fields to put its path in the mask, so it is added here. A
            // map with content is masked through those fields, which lets a merge leave its other
            // stored fields alone.
            if (mode == Mode::Merge && value.toMap().isEmpty())
                parsed.mask.append(field);
            ValueMap nested = parseMap(value.toMap(), field, mode, parsed);
            // A map of nothing but sentinels is left to its transforms, as the client libraries leave it.
            if (!nested.isEmpty() || value.toMap().isEmpty())
                result.insert(key, std::move(nested));
            continue;
        }
        // Lists and single values are taken whole, so one mask entry covers a complete list.
        checkPlain(value, field, false);
        if (mode == Mode::Merge)
            parsed.mask.append(field);
        result.insert(key, value);
    }
    return result;
}

// Sets the value at field[depth] and below, creating maps on the way. Setting a.b in {a: {c: 1}}
// keeps c beside the new b. The depth must be less than the size of the path.
void insertNested(ValueMap &root, const FieldPath &field, qsizetype depth, const Value &value)
{
    const QString &key = field[depth];
    if (depth + 1 == field.size()) {
        root.insert(key, value);
        return;
    }
    const Value *existing = root.find(key);
    // A map inside a Value is read-only, so a copy is changed and then put back under the same
    // key. Anything there that is not a map gives way to a new one.
    ValueMap child = existing && existing->type() == Value::Type::Map ? existing->toMap() : ValueMap();
    insertNested(child, field, depth + 1, value);
    root.insert(key, std::move(child));
}

// Compares whole segments, so a is a prefix of a.b but not of ab. A path is also a prefix of
// itself, which lets makeUpdateWrite catch one field spelled in two ways.
bool isPrefix(const FieldPath &prefix, const FieldPath &field)
{
    if (prefix.size() > field.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i) {
        if (prefix[i] != field[i])
            return false;
    }
    return true;
}

} // namespace

Write makeSetWrite(const QString &path, const ValueMap &data, SetOptions options)
{
    checkDocumentPath(path);
    Parsed parsed;
    Write write;
    write.kind = Write::Kind::Update;
    write.path = path;
    // Must run before the mask and transforms are copied, since it fills both.
    write.fields = parseMap(data, {}, options.merge ? Mode::Merge : Mode::Set, parsed);
    if (options.merge)
        write.updateMask = parsed.mask;
    write.transforms = parsed.transforms;
    prepareWrite(write);
    return write;
}

// Top-level keys are parsed as field paths, whereas keys inside nested maps are plain names: "a.b"
// at the top means b within a, but deeper down a field whose name contains a dot.
Write makeUpdateWrite(const QString &path, const ValueMap &fields)
{
    checkDocumentPath(path);
    if (fields.isEmpty())
        refuse(QStringLiteral("update() needs at least one field"));
    // Kept in step with the entries of the map, so index i means the same field in both.
    QList<FieldPath> given;
    for (const auto &entry : fields)
        given.append(parseFieldPath(entry.first));
    for (qsizetype i = 0; i < given.size(); ++i) {
        // Each pair is tried both ways round because the prefix test has a direction: a conflicts
        // with a.b whichever was given first.
        for (qsizetype j = 0; j < given.size(); ++j) {
            if (i != j && isPrefix(given[i], given[j]))
                refuse(QStringLiteral("Field %1 conflicts with field %2")
                           .arg(describeFieldPath(given[i]), describeFieldPath(given[j])));
        }
    }

    Parsed parsed;
    Write write;
    write.kind = Write::Kind::Update;
    write.path = path;
    write.precondition = Write::Precondition::Exists;
    QList<FieldPath> mask;
    for (qsizetype i = 0; i < given.size(); ++i) {
        const FieldPath &field = given[i];
        const Value &value = fields.entries()[i].second;
        if (value.isSentinel()) {
            const Sentinel &sentinel = value.toSentinel();
            // A deleted field appears in the mask but not in the fields, and that combination
            // removes it.
            if (sentinel.kind == Sentinel::Kind::DeleteField)
                mask.append(field);
            else
                parsed.transforms.append(makeTransform(sentinel, field));
            continue;
        }
        Value stored = value;
        if (value.type() == Value::Type::Map)
            stored = parseMap(value.toMap(), field, Mode::UpdateNested, parsed);
        else
            checkPlain(value, field, false);
        // The mask holds the path as given, not those of inner fields, so a map replaces what was
        // stored there. For {"a": {"n": increment(1)}} the mask holds a, the fields stay empty and
        // the transform targets a.n.
        mask.append(field);
        // Masked and absent, the field goes; its transforms then build it again.
        if (stored.type() != Value::Type::Map || !stored.toMap().isEmpty() || value.toMap().isEmpty())
            insertNested(write.fields, field, 0, stored);
    }
    write.updateMask = mask;
    write.transforms = parsed.transforms;
    prepareWrite(write);
    return write;
}

// Only the latest earlier write to the same path counts. Delete, set, update is accepted because
// the set brings the document back, while delete followed directly by update is refused.
void checkCommitOrder(const QList<Write> &writes)
{
    QHash<QString, Write::Kind> last;
    for (const Write &write : writes) {
        const auto previous = last.constFind(write.path);
        if (write.precondition == Write::Precondition::Exists && previous != last.constEnd()
            && *previous == Write::Kind::Delete)
            refuse(QStringLiteral("A document cannot be deleted, then updated, in one commit: %1")
                       .arg(quoted(write.path)));
        // Recorded after the check, so a write is compared with what came before it and not with
        // itself.
        last.insert(write.path, write.kind);
    }
}

Write makeDeleteWrite(const QString &path)
{
    checkDocumentPath(path);
    Write write;
    write.kind = Write::Kind::Delete;
    write.path = path;
    return write;
}

} // namespace cloud
