/*
 * Identifies a cell by the address of a shared origin plus an optional family key.
 */
#include "platform/state/cell_id.h"

#include <functional>

namespace state::detail {

CellId::CellId(std::shared_ptr<const char> origin, std::shared_ptr<const CellArg> arg)
    : m_origin(std::move(origin)), m_arg(std::move(arg))
{}

CellId CellId::unique()
{
    // Only the address counts, not the character; shared ownership keeps it from being reused
    // while a copy of the id lives.
    return CellId(std::make_shared<const char>('\0'), nullptr);
}

bool CellId::operator==(const CellId &other) const
{
    if (m_origin != other.m_origin)
        return false;
    // Two ids without a key are equal; one with and one without are not.
    if (!m_arg || !other.m_arg)
        return !m_arg && !other.m_arg;
    return m_arg->equals(*other.m_arg);
}

size_t CellId::hash() const
{
    const size_t origin = std::hash<const void *>()(m_origin.get());
    return m_arg ? origin ^ (m_arg->hash() * 31 + 0x9e3779b9) : origin;
}

} // namespace state::detail
