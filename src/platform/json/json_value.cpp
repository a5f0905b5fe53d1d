/*
 * Builds JSON values and looks up their members. Each factory starts from a default null value and
 * fills only the field that goes with its type, so the other fields keep their empty defaults.
 */
#include "platform/json/json_value.h"

namespace json {

JsonValue JsonValue::boolean(bool value)
{
    JsonValue v;
    v.m_type = Type::Bool;
    v.m_bool = value;
    return v;
}

JsonValue JsonValue::number(QString text)
{
    JsonValue v;
    v.m_type = Type::Number;
    v.m_text = std::move(text);
    return v;
}

JsonValue JsonValue::string(QString text)
{
    JsonValue v;
    v.m_type = Type::String;
    v.m_text = std::move(text);
    return v;
}

JsonValue JsonValue::array(QList<JsonValue> elements)
{
    JsonValue v;
    v.m_type = Type::Array;
    v.m_elements = std::move(elements);
    return v;
}

JsonValue JsonValue::object(QList<Member> members)
{
    JsonValue v;
    v.m_type = Type::Object;
    v.m_members = std::move(members);
    return v;
}

// Searches linearly and returns the first match; insert() does not check for duplicates. On
// anything but an object the list is normally empty, giving nullptr. The pointer aims into this
// value's own list, so inserting another member may invalidate it.
const JsonValue *JsonValue::member(const QString &key) const
{
    for (const Member &m : m_members) {
        if (m.first == key)
            return &m.second;
    }
    return nullptr;
}

QString JsonValue::typeName(Type type)
{
    switch (type) {
    case Type::Null: return QStringLiteral("null");
    case Type::Bool: return QStringLiteral("a boolean");
    case Type::Number: return QStringLiteral("a number");
    case Type::String: return QStringLiteral("a string");
    case Type::Array: return QStringLiteral("an array");
    case Type::Object: return QStringLiteral("an object");
    }
    return {};
}

} // namespace json
