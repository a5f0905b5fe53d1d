/*
 * Builds Values that stand for an operation on a field rather than for data, each wrapping a
 * sentinel kind and, where the operation needs one, an operand held through a shared pointer to
 * const.
 */
#include "platform/cloud/field_value.h"

namespace cloud::FieldValue {
namespace {

Value sentinel(Sentinel::Kind kind, std::shared_ptr<const Value> operand = nullptr)
{
    return Value(Sentinel{kind, std::move(operand)});
}

} // namespace

Value serverTimestamp()
{
    return sentinel(Sentinel::Kind::ServerTimestamp);
}

Value increment(qint64 by)
{
    // The operand keeps its integer type, which the double overload would lose.
    return sentinel(Sentinel::Kind::Increment, std::make_shared<const Value>(by));
}

Value increment(double by)
{
    return sentinel(Sentinel::Kind::Increment, std::make_shared<const Value>(by));
}

Value arrayUnion(ValueList elements)
{
    return sentinel(Sentinel::Kind::ArrayUnion, std::make_shared<const Value>(std::move(elements)));
}

Value arrayRemove(ValueList elements)
{
    return sentinel(Sentinel::Kind::ArrayRemove, std::make_shared<const Value>(std::move(elements)));
}

Value deleteField()
{
    return sentinel(Sentinel::Kind::DeleteField);
}

} // namespace cloud::FieldValue
