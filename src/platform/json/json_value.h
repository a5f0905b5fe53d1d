#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace json {

// A JSON value whose objects keep their members in document order (QJsonObject sorts them,
// and the order of a stored map matters). Numbers keep their source text so that no digit
// is lost before the reader decides between an integer and a real.
class JsonValue
{
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<QString, JsonValue>;

    JsonValue() = default;
    static JsonValue boolean(bool value);
    static JsonValue number(QString text);
    static JsonValue string(QString text);
    static JsonValue array(QList<JsonValue> elements = {});
    static JsonValue object(QList<Member> members = {});

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isBool() const { return m_type == Type::Bool; }
    bool isNumber() const { return m_type == Type::Number; }
    bool isString() const { return m_type == Type::String; }
    bool isArray() const { return m_type == Type::Array; }
    bool isObject() const { return m_type == Type::Object; }

    bool toBool() const { return m_bool; }
    // The number's source text, or the string's content.
    const QString &text() const { return m_text; }
    const QList<JsonValue> &elements() const { return m_elements; }
    const QList<Member> &members() const { return m_members; }
    // The member named key, or nullptr.
    const JsonValue *member(const QString &key) const;

    void append(JsonValue element) { m_elements.append(std::move(element)); }
    void insert(const QString &key, JsonValue value) { m_members.append({key, std::move(value)}); }

    static QString typeName(Type type);

private:
    Type m_type = Type::Null;
    bool m_bool = false;
    QString m_text;
    QList<JsonValue> m_elements;
    QList<Member> m_members;
};

} // namespace json
