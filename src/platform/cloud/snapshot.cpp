/*
 * Holds a document as read, or its absence, and answers dotted field paths by walking down through
 * nested maps. Reading a value and testing for it share that walk.
 */
#include "platform/cloud/snapshot.h"

#include "platform/cloud/path.h"

namespace cloud {
namespace {

// Null once a segment is missing or a value that is not a map has segments left below it.
// fieldPath must not be empty.
const Value *lookUp(const ValueMap &fields, const QStringList &fieldPath)
{
    const Value *value = fields.find(fieldPath.first());
    for (qsizetype i = 1; value && i < fieldPath.size(); ++i)
        value = value->type() == Value::Type::Map ? value->toMap().find(fieldPath[i]) : nullptr;
    return value;
}

} // namespace

DocumentSnapshot::DocumentSnapshot(QString path, std::optional<DocumentData> data)
    : m_path(std::move(path)), m_exists(data.has_value())
{
    if (data)
        m_data = std::move(*data);
    m_data.path = m_path;
}

// m_path is declared before m_data, so the path is copied before data is moved from.
DocumentSnapshot::DocumentSnapshot(DocumentData data) : m_path(data.path), m_exists(true), m_data(std::move(data)) {}

QString DocumentSnapshot::id() const
{
    return lastSegment(m_path);
}

Value DocumentSnapshot::get(const QString &fieldPath) const
{
    const Value *value = lookUp(m_data.fields, splitFieldPath(fieldPath));
    return value ? *value : Value();
}

bool DocumentSnapshot::contains(const QString &fieldPath) const
{
    return lookUp(m_data.fields, splitFieldPath(fieldPath)) != nullptr;
}

} // namespace cloud
