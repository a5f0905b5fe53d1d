/*
 * Reads and edits values nested in maps by a path of segments. Edits recurse one segment at a
 * time: each level copies the nested map, changes the copy and inserts it back into its parent.
 */
#include "platform/cloud/embedded/document_fields.h"

namespace embedded::DocumentFields {

using cloud::Value;
using cloud::ValueMap;

const Value *find(const ValueMap &fields, const QStringList &path)
{
    if (path.isEmpty())
        return nullptr;
    const Value *current = fields.find(path.first());
    for (qsizetype i = 1; current && i < path.size(); ++i) {
        if (current->type() != Value::Type::Map)
            return nullptr;
        current = current->toMap().find(path[i]);
    }
    return current;
}

void set(ValueMap &fields, const QStringList &path, Value value)
{
    if (path.isEmpty())
        return;
    if (path.size() == 1) {
        fields.insert(path.first(), std::move(value));
        return;
    }
    const Value *child = fields.find(path.first());
    // With path {a, b} and a holding 5, nested starts empty, receives b and then replaces the 5.
    ValueMap nested = child && child->type() == Value::Type::Map ? child->toMap() : ValueMap();
    set(nested, path.mid(1), std::move(value));
    fields.insert(path.first(), Value(std::move(nested)));
}

void remove(ValueMap &fields, const QStringList &path)
{
    if (path.isEmpty())
        return;
    if (path.size() == 1) {
        fields.remove(path.first());
        return;
    }
    const Value *child = fields.find(path.first());
    // Looking up the whole remaining path first avoids copying and reinserting maps when there is
    // nothing to remove.
    if (!child || child->type() != Value::Type::Map || !find(child->toMap(), path.mid(1)))
        return;
    ValueMap nested = child->toMap();
    remove(nested, path.mid(1));
    // A map emptied by the removal stays: removing {a, b} from {a: {b: 1}} leaves {a: {}}.
    fields.insert(path.first(), Value(std::move(nested)));
}

} // namespace embedded::DocumentFields
