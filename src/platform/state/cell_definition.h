/*
 * Describes a cell apart from its value: the definition keeps the id, builder and disposal, and
 * createNode() makes from them a node that holds the value in a graph. NodeType supplies the
 * builder and value types, while Self only names the concrete kind for family().
 */
#pragma once

#include "platform/state/cell_id.h"
#include "platform/state/disposal.h"
#include "platform/state/family.h"

#include <functional>
#include <memory>

namespace state::detail {

class Graph;
class Node;

// What the cell kinds share: an identity, a builder and a disposal; the container makes
// the NodeType that holds the cell's value.
template<typename Self, typename NodeType>
class CellDefinition
{
public:
    using Value = decltype(std::declval<const NodeType &>().value());
    using Builder = typename NodeType::Builder;
    using BuildResult = typename Builder::result_type;

    // Each definition built this way gets an identity of its own, which its copies share.
    explicit CellDefinition(Builder builder, Disposal disposal = Disposal::KeepAlive)
        : CellDefinition(CellId::unique(), std::move(builder), disposal)
    {}

    CellDefinition(CellId id, Builder builder, Disposal disposal)
        : m_id(std::move(id)), m_builder(std::move(builder)), m_disposal(disposal)
    {}

    template<typename Arg>
    static Family<Self, Arg> family(typename Family<Self, Arg>::Builder builder,
                                    Disposal disposal = Disposal::KeepAlive)
    {
        return Family<Self, Arg>(std::move(builder), disposal);
    }

    const CellId &id() const { return m_id; }

    std::shared_ptr<Node> createNode(Graph &graph) const
    {
        return std::make_shared<NodeType>(graph, m_id, m_disposal, m_builder);
    }

    // The cast is unchecked, so the node must really be a NodeType, as those from createNode()
    // are.
    static Value valueOf(Node &node) { return static_cast<NodeType &>(node).value(); }

private:
    CellId m_id;
    Builder m_builder;
    Disposal m_disposal;
};

} // namespace state::detail
