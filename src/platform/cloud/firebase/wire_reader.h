#pragma once

#include <QtGlobal>
#include <optional>
#include <string_view>

namespace firebase {

// Walks the fields of one protobuf message in wire order (see WireWriter for why).
// Throws CloudError(data-loss) on malformed input.
class WireReader
{
public:
    explicit WireReader(std::string_view data) : m_data(data) {}

    // Moves to the next field; false at the end of the message.
    bool next();
    int field() const { return m_field; }
    int wireType() const { return m_wireType; }
    quint64 varint() const { return m_number; } // wire types 0, 1 and 5
    std::string_view bytes() const { return m_bytes; } // wire type 2

private:
    quint64 readVarint();

    std::string_view m_data;
    size_t m_position = 0;
    int m_field = 0;
    int m_wireType = 0;
    quint64 m_number = 0;
    std::string_view m_bytes;
};

// The last occurrence of a length-delimited field of message, if any.
std::optional<std::string_view> findField(std::string_view message, int field);

} // namespace firebase
