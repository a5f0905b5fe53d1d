#pragma once

#include "platform/state/cell_arg.h"

#include <memory>

namespace state::detail {

// The identity of a cell: its definition, plus the key for a family's cell. Copies of a
// definition share one identity.
class CellId
{
public:
    static CellId unique();

    template<typename Arg>
    CellId withArg(Arg arg) const
    {
        return CellId(m_origin, std::make_shared<TypedCellArg<Arg>>(std::move(arg)));
    }

    bool operator==(const CellId &other) const;
    size_t hash() const;

private:
    CellId(std::shared_ptr<const char> origin, std::shared_ptr<const CellArg> arg);

    std::shared_ptr<const char> m_origin;
    std::shared_ptr<const CellArg> m_arg;
};

inline size_t qHash(const CellId &id, size_t seed = 0)
{
    return id.hash() ^ seed;
}

} // namespace state::detail
