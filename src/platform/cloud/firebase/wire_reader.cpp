/*
 * Steps through a protobuf message one field at a time. Each call of next() replaces the current
 * field, wire type and payload, and returns false at the end of the data. Byte payloads are views
 * into the input, which must therefore outlive them. Truncated or invalid input throws DataLoss.
 */
#include "platform/cloud/firebase/wire_reader.h"

#include "platform/cloud/cloud_error.h"

namespace firebase {
namespace {

[[noreturn]] void malformed()
{
    throw cloud::CloudError(cloud::ErrorCode::DataLoss, QStringLiteral("Malformed response from the database"));
}

} // namespace

bool WireReader::next()
{
    if (m_position >= m_data.size())
        return false;
    const quint64 key = readVarint();
    // The low three bits are the wire type and the rest the field number: the bytes 8A 01 give the
    // key 138, which is field 17 of wire type 2.
    m_field = int(key >> 3);
    m_wireType = int(key & 7);
    // Cleared so that a field never shows the payload of the one before it.
    m_number = 0;
    m_bytes = {};
    switch (m_wireType) {
    case 0: m_number = readVarint(); break;
    case 1:
    case 5: {
        const size_t width = m_wireType == 1 ? 8 : 4;
        if (m_data.size() - m_position < width)
            malformed();
        // Assembled from the lowest byte up, as the wire format is little-endian, whatever the
        // byte order of the host.
        for (size_t i = 0; i < width; ++i)
            m_number |= quint64(quint8(m_data[m_position + i])) << (8 * i);
        m_position += width;
        break;
    }
    case 2: {
        const quint64 length = readVarint();
        // Compared with what remains, because adding a huge length to the position first could
        // overflow and pass the test.
        if (length > m_data.size() - m_position)
            malformed();
        m_bytes = m_data.substr(m_position, length);
        m_position += length;
        break;
    }
    default: malformed(); // groups are not used by these messages
    }
    if (m_field == 0)
        malformed();
    return true;
}

quint64 WireReader::readVarint()
{
    quint64 value = 0;
    // Seven bits per byte, lowest group first: AC 02 gives 44 + 2 * 128 = 300. Ten bytes are the
    // maximum; if the tenth still announces another, the input is malformed.
    for (int shift = 0; shift < 64; shift += 7) {
        if (m_position >= m_data.size())
            malformed();
        const quint8 byte = quint8(m_data[m_position++]);
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
    malformed();
}

std::optional<std::string_view> findField(std::string_view message, int field)
{
    std::optional<std::string_view> found;
    WireReader reader(message);
    // Runs to the end even after a match, so the last occurrence wins and damage further on still
    // throws.
    while (reader.next()) {
        if (reader.field() == field && reader.wireType() == 2)
            found = reader.bytes();
    }
    return found;
}

} // namespace firebase
