#pragma once

#include <QHashFunctions>
#include <cstddef>

namespace state::detail {

// The key of a family's cell, type-erased so that cells of any key type share one map.
class CellArg
{
public:
    virtual ~CellArg() = default;
    virtual size_t hash() const = 0;
    virtual bool equals(const CellArg &other) const = 0;
};

template<typename Arg>
class TypedCellArg final : public CellArg
{
public:
    explicit TypedCellArg(Arg value) : m_value(std::move(value)) {}

    size_t hash() const override
    {
        using ::qHash;
        return qHash(m_value);
    }

    bool equals(const CellArg &other) const override
    {
        auto typed = dynamic_cast<const TypedCellArg *>(&other);
        return typed && typed->m_value == m_value;
    }

private:
    Arg m_value;
};

} // namespace state::detail
