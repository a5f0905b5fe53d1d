#pragma once

#include "platform/state/cell_id.h"
#include "platform/state/disposal.h"

#include <functional>

namespace state {

class Ref;

// Cells of one kind keyed by an argument: family(arg) is the cell of that key, computed on
// first watch and independent of the other keys. Arg needs == and qHash.
template<typename Cell, typename Arg>
class Family
{
public:
    using Builder = std::function<typename Cell::BuildResult(Ref &, const Arg &)>;

    explicit Family(Builder builder, Disposal disposal = Disposal::KeepAlive)
        : m_id(detail::CellId::unique()), m_builder(std::move(builder)), m_disposal(disposal)
    {}

    Cell operator()(const Arg &arg) const
    {
        return Cell(
            m_id.withArg(arg), [builder = m_builder, arg](Ref &ref) { return builder(ref, arg); }, m_disposal);
    }

private:
    detail::CellId m_id;
    Builder m_builder;
    Disposal m_disposal;
};

} // namespace state
