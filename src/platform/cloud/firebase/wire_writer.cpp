/*
 * Appends protobuf fields to a byte string in call order, each as a tag followed by its payload,
 * without reordering or dropping zero values.
 */
#include "platform/cloud/firebase/wire_writer.h"

namespace firebase {

void WireWriter::varint(int field, quint64 value)
{
    tag(field, 0);
    raw(value);
}

void WireWriter::fixed64(int field, quint64 value)
{
    tag(field, 1);
    for (int i = 0; i < 8; ++i)
        m_data.push_back(char((value >> (8 * i)) & 0xFF));
}

void WireWriter::bytes(int field, std::string_view data)
{
    tag(field, 2);
    raw(data.size());
    m_data.append(data);
}

void WireWriter::tag(int field, int wireType)
{
    raw((quint64(field) << 3) | quint64(wireType));
}

void WireWriter::raw(quint64 value)
{
    // Seven bits per byte, lowest first, with the high bit set on all but the last: 300 becomes
    // 0xAC 0x02.
    while (value >= 0x80) {
        m_data.push_back(char((value & 0x7F) | 0x80));
        value >>= 7;
    }
    m_data.push_back(char(value));
}

} // namespace firebase
