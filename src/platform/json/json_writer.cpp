/*
 * Turns a JSON value tree into indented text. writeJson() starts an empty buffer at depth zero,
 * and write() appends to it, calling itself one level deeper for each array element or object
 * member. Strings and member names both pass through writeString(), which adds the quotes and
 * escapes.
 */
#include "platform/json/json_writer.h"

namespace json {

namespace {

void writeString(QByteArray &out, const QString &text)
{
    out.append('"');
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        switch (c) {
        case '"': out.append("\\\""); break;
        case '\\': out.append("\\\\"); break;
        case '\n': out.append("\\n"); break;
        case '\r': out.append("\\r"); break;
        case '\t': out.append("\\t"); break;
        case '\b': out.append("\\b"); break;
        case '\f': out.append("\\f"); break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out.append(QByteArray("\\u00")
                           + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0'));
            else
                out.append(c);
        }
    }
    out.append('"');
}

void write(QByteArray &out, const JsonValue &value, int indent)
{
    // Two spaces per level: at indent 1, children start after four spaces and the closing bracket
    // after two.
    const QByteArray inner(qsizetype(indent + 1) * 2, ' ');
    const QByteArray outer(qsizetype(indent) * 2, ' ');
    switch (value.type()) {
    case JsonValue::Type::Null: out.append("null"); break;
    case JsonValue::Type::Bool: out.append(value.toBool() ? "true" : "false"); break;
    // The source text goes out unchanged, so no digit is lost, but it must already be a valid JSON
    // number.
    case JsonValue::Type::Number: out.append(value.text().toLatin1()); break;
    case JsonValue::Type::String: writeString(out, value.text()); break;
    case JsonValue::Type::Array:
        if (value.elements().isEmpty()) {
            out.append("[]");
            break;
        }
        out.append("[\n");
        for (qsizetype i = 0; i < value.elements().size(); ++i) {
            out.append(inner);
            write(out, value.elements()[i], indent + 1);
            // The comma goes only between elements, since JSON allows none after the last.
            out.append(i + 1 < value.elements().size() ? ",\n" : "\n");
        }
        out.append(outer).append(']');
        break;
    case JsonValue::Type::Object:
        if (value.members().isEmpty()) {
            out.append("{}");
            break;
        }
        out.append("{\n");
        for (qsizetype i = 0; i < value.members().size(); ++i) {
            out.append(inner);
            writeString(out, value.members()[i].first);
            out.append(": ");
            write(out, value.members()[i].second, indent + 1);
            out.append(i + 1 < value.members().size() ? ",\n" : "\n");
        }
        out.append(outer).append('}');
        break;
    }
}

} // namespace

QByteArray writeJson(const JsonValue &value)
{
    QByteArray out;
    write(out, value, 0);
    out.append('\n');
    return out;
}

} // namespace json
