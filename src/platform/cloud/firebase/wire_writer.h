#pragma once

#include <QtGlobal>
#include <string>
#include <string_view>

namespace firebase {

// Writes protobuf wire format by hand where the generated messages would lose information:
// their map fields forget the order of keys, which stored documents keep.
class WireWriter
{
public:
    void varint(int field, quint64 value);
    void fixed64(int field, quint64 value);
    void bytes(int field, std::string_view data);
    void message(int field, const WireWriter &inner) { bytes(field, inner.data()); }

    const std::string &data() const { return m_data; }

private:
    void tag(int field, int wireType);
    void raw(quint64 value);

    std::string m_data;
};

} // namespace firebase
