/*
 * Parses UTF-8 JSON strictly by recursive descent, with one byte position that moves forward
 * through the text. document() reads one value, parseValue() picks the parser from the next byte,
 * and objects and arrays call back into it one level deeper. Each parser starts on the first byte
 * of its construct and stops just after its last. Any mistake goes through fail(), which throws a
 * ParseError for the current position, so no partial value is returned.
 */
#include "platform/json/json_reader.h"

#include <QSet>
#include <QStringDecoder>

namespace json {

namespace {

// Deep enough for any stored document (the database itself stops at 20 levels of maps),
// shallow enough that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 200;

class Reader
{
public:
    explicit Reader(const QByteArray &text) : m_text(text) {}

    JsonValue document()
    {
        skipSpace();
        // Empty or blank text fails in here with "unexpected end of the text".
        JsonValue value = parseValue(0);
        skipSpace();
        if (m_pos < m_text.size())
            fail(QStringLiteral("unexpected text after the JSON value"));
        return value;
    }

private:
    // Derives line and column from m_pos only when an error occurs, so parsing need not track
    // them. Columns count bytes: an "é" before the error adds two. Callers that want to point at
    // an earlier place move m_pos back first.
    [[noreturn]] void fail(const QString &what) const
    {
        int line = 1;
        int column = 1;
        for (qsizetype i = 0; i < m_pos && i < m_text.size(); ++i) {
            if (m_text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        throw ParseError(
            QStringLiteral("malformed JSON at line %1, column %2: %3").arg(line).arg(column).arg(what).toStdString());
    }

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Gives a NUL at the end, so parsers can compare the next byte without a bounds check. A real
    // NUL byte looks the same; only atEnd() tells them apart.
    char peek() const { return atEnd() ? '\0' : m_text[m_pos]; }

    void skipSpace()
    {
        while (!atEnd()) {
            const char c = m_text[m_pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++m_pos;
        }
    }

    void expect(char c)
    {
        if (peek() != c)
            fail(atEnd() ? QStringLiteral("unexpected end, expected '%1'").arg(QChar::fromLatin1(c))
                         : QStringLiteral("expected '%1'").arg(QChar::fromLatin1(c)));
        ++m_pos;
    }

    JsonValue parseValue(int depth)
    {
        // The outermost value has depth 0, so 201 levels are accepted and a value on the next one
        // fails.
        if (depth > kMaxDepth)
            fail(QStringLiteral("nested too deeply"));
        switch (peek()) {
        case '{': return parseObject(depth);
        case '[': return parseArray(depth);
        case '"': return JsonValue::string(parseString());
        case 't': literal("true"); return JsonValue::boolean(true);
        case 'f': literal("false"); return JsonValue::boolean(false);
        case 'n': literal("null"); return {};
        case '\0':
            if (atEnd())
                fail(QStringLiteral("unexpected end of the text"));
            break;
        default: break;
        }
        if (peek() == '-' || (peek() >= '0' && peek() <= '9'))
            return parseNumber();
        fail(QStringLiteral("unexpected character"));
    }

    void literal(const char *word)
    {
        const qsizetype length = qstrlen(word);
        // Near the end mid() returns fewer bytes, so a cut-off "tru" simply fails to match. In
        // "truex" the word matches and the "x" is rejected by whoever reads on.
        if (m_text.mid(m_pos, length) != QByteArray(word))
            fail(QStringLiteral("unexpected character"));
        m_pos += length;
    }

    JsonValue parseObject(int depth)
    {
        expect('{');
        JsonValue object = JsonValue::object();
        QSet<QString> seen;
        skipSpace();
        if (peek() == '}') {
            ++m_pos;
            return object;
        }
        for (;;) {
            skipSpace();
            if (peek() != '"')
                fail(QStringLiteral("expected a member name in double quotes"));
            const qsizetype keyPos = m_pos;
            QString key = parseString();
            if (seen.contains(key)) {
                m_pos = keyPos;
                fail(QStringLiteral("duplicate member \"%1\"").arg(key));
            }
            seen.insert(key);
            skipSpace();
            expect(':');
            skipSpace();
            object.insert(key, parseValue(depth + 1));
            skipSpace();
            if (peek() == ',') {
                ++m_pos;
                // The loop now demands another member name, which is why a trailing comma before
                // "}" is an error.
                continue;
            }
            expect('}');
            return object;
        }
    }

    JsonValue parseArray(int depth)
    {
        expect('[');
        JsonValue array = JsonValue::array();
        skipSpace();
        if (peek() == ']') {
            ++m_pos;
            return array;
        }
        for (;;) {
            skipSpace();
            // A trailing comma fails here, since "]" cannot start a value.
            array.append(parseValue(depth + 1));
            skipSpace();
            if (peek() == ',') {
                ++m_pos;
                continue;
            }
            expect(']');
            return array;
        }
    }

    // Checks the JSON number grammar by moving m_pos, then takes the text from start. At least one
    // digit is required after "-", "." and the exponent, so "-", "1." and "2e+" all fail.
    JsonValue parseNumber()
    {
        const qsizetype start = m_pos;
        auto digits = [this] {
            const qsizetype from = m_pos;
            while (peek() >= '0' && peek() <= '9')
                ++m_pos;
            return m_pos > from;
        };
        if (peek() == '-')
            ++m_pos;
        if (peek() == '0') {
            ++m_pos;
        } else if (!digits()) {
            fail(QStringLiteral("malformed number"));
        }
        if (peek() == '.') {
            ++m_pos;
            if (!digits())
                fail(QStringLiteral("malformed number"));
        }
        if (peek() == 'e' || peek() == 'E') {
            ++m_pos;
            if (peek() == '+' || peek() == '-')
                ++m_pos;
            if (!digits())
                fail(QStringLiteral("malformed number"));
        }
        // Digit runs are consumed whole, so a digit can only be left over after a lone first zero:
        // in "01" the 0 is taken and the 1 is found here.
        if (peek() >= '0' && peek() <= '9')
            fail(QStringLiteral("malformed number (leading zero)"));
        // The number is passed on as written, not converted to a double, so "1.0" and long
        // integers keep their digits at this point.
        return JsonValue::number(QString::fromLatin1(m_text.mid(start, m_pos - start)));
    }

    unsigned hex4()
    {
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = peek();
            unsigned digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                fail(QStringLiteral("malformed \\u escape"));
            // For "00e9" the value goes 0, 0, 14 and then 14 * 16 + 9 = 233.
            code = code * 16 + digit;
            ++m_pos;
        }
        return code;
    }

    static void appendUtf8(QByteArray &out, char32_t code)
    {
        const QString s = QString::fromUcs4(&code, 1);
        out.append(s.toUtf8());
    }

    // Gathers the content as raw bytes, with escapes already replaced, and decodes it all at the
    // end, so a multi-byte character is never split.
    QString parseString()
    {
        const qsizetype start = m_pos;
        expect('"');
        QByteArray bytes;
        for (;;) {
            if (atEnd()) {
                m_pos = start;
                fail(QStringLiteral("unterminated string"));
            }
            const char c = m_text[m_pos];
            if (c == '"') {
                ++m_pos;
                break;
            }
            // The cast matters where char is signed: bytes from 0x80 up would be negative and be
            // taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20)
                fail(QStringLiteral("control character in a string (escape it)"));
            if (c != '\\') {
                bytes.append(c);
                ++m_pos;
                continue;
            }
            ++m_pos;
            const char e = peek();
            ++m_pos;
            switch (e) {
            case '"': bytes.append('"'); break;
            case '\\': bytes.append('\\'); break;
            case '/': bytes.append('/'); break;
            case 'b': bytes.append('\b'); break;
            case 'f': bytes.append('\f'); break;
            case 'n': bytes.append('\n'); break;
            case 'r': bytes.append('\r'); break;
            case 't': bytes.append('\t'); break;
            case 'u': {
                char32_t code = hex4();
                if (code >= 0xD800 && code <= 0xDBFF) {
                    if (peek() != '\\' || m_text.mid(m_pos + 1, 1) != "u")
                        fail(QStringLiteral("unpaired surrogate in a \\u escape"));
                    m_pos += 2;
                    const char32_t low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF)
                        fail(QStringLiteral("unpaired surrogate in a \\u escape"));
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                } else if (code >= 0xDC00 && code <= 0xDFFF) {
                    fail(QStringLiteral("unpaired surrogate in a \\u escape"));
                }
                appendUtf8(bytes, code);
                break;
            }
            // Steps back so that the error points at the character after the backslash. Text that
            // ends right after a backslash also arrives here, as peek() gives a NUL.
            default: --m_pos; fail(QStringLiteral("unknown escape in a string"));
            }
        }
        // Stateless makes a sequence cut off at the end of the string an error; otherwise the
        // decoder would hold it back for more input.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder.decode(bytes);
        if (decoder.hasError()) {
            m_pos = start;
            fail(QStringLiteral("string is not valid UTF-8"));
        }
        return text;
    }

    // Only a reference, so the text must outlive the reader. In parseJson() the reader is a
    // temporary and ends before its argument does.
    const QByteArray &m_text;
    qsizetype m_pos = 0;
};

} // namespace

JsonValue parseJson(const QByteArray &utf8)
{
    return Reader(utf8).document();
}

} // namespace json
