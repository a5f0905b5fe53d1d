/*
 * Translates a client-side query description into the protobuf StructuredQuery that the service
 * runs. toStructuredQuery fills in the collection, filters, order and limit in turn. fillFilter
 * writes a filter either as a unary test or as a field filter, and field names go through
 * fieldPathOf wherever they appear. No state is kept between calls.
 */
#include "platform/cloud/firebase/query_conversion.h"

#include "platform/cloud/firebase/resource_names.h"
#include "platform/cloud/firebase/value_conversion.h"

#include "platform/cloud/path.h"

#include <cmath>
#include <limits>
#include <optional>

namespace firebase {
namespace {

namespace v1 = google::firestore::v1;

v1::StructuredQuery::FieldFilter::Operator operatorOf(cloud::FilterOp op)
{
    using Op = v1::StructuredQuery::FieldFilter;
    switch (op) {
    case cloud::FilterOp::Equal: return Op::EQUAL;
    case cloud::FilterOp::NotEqual: return Op::NOT_EQUAL;
    case cloud::FilterOp::Less: return Op::LESS_THAN;
    case cloud::FilterOp::LessOrEqual: return Op::LESS_THAN_OR_EQUAL;
    case cloud::FilterOp::Greater: return Op::GREATER_THAN;
    case cloud::FilterOp::GreaterOrEqual: return Op::GREATER_THAN_OR_EQUAL;
    case cloud::FilterOp::ArrayContains: return Op::ARRAY_CONTAINS;
    case cloud::FilterOp::ArrayContainsAny: return Op::ARRAY_CONTAINS_ANY;
    case cloud::FilterOp::In: return Op::IN;
    case cloud::FilterOp::NotIn: return Op::NOT_IN;
    }
    // Reached only by a value that no case names; the switch has no default, so a compiler can
    // warn when a new operator lacks its case.
    return Op::OPERATOR_UNSPECIFIED;
}

std::string fieldPathOf(const QString &dotted)
{
    // The round trip through the segments sends the path in the form joinFieldPath writes, not as
    // the caller typed it.
    return cloud::joinFieldPath(cloud::splitFieldPath(dotted)).toStdString();
}

// "== null", "== NaN", "!= null" and "!= NaN" go out as the unary tests, as the client libraries
// send them: the service matches nothing with a null or NaN field filter operand.
std::optional<v1::StructuredQuery::UnaryFilter::Operator> unaryOperatorOf(const cloud::FieldFilter &filter)
{
    using Unary = v1::StructuredQuery::UnaryFilter;
    const bool isNaN = filter.value.type() == cloud::Value::Type::Double && std::isnan(filter.value.toDouble());
    if (!filter.value.isNull() && !isNaN)
        return std::nullopt;
    if (filter.op == cloud::FilterOp::Equal)
        return isNaN ? Unary::IS_NAN : Unary::IS_NULL;
    if (filter.op == cloud::FilterOp::NotEqual)
        return isNaN ? Unary::IS_NOT_NAN : Unary::IS_NOT_NULL;
    // Null or NaN with another operator, such as Less, has no unary form and goes out as an
    // ordinary field filter.
    return std::nullopt;
}

void fillFilter(v1::StructuredQuery::Filter &where, const cloud::FieldFilter &filter, const ResourceNames &names)
{
    // The filter kinds share a oneof, so the early return matters: touching mutable_field_filter
    // afterwards would clear the unary filter.
    if (const auto unaryOperator = unaryOperatorOf(filter)) {
        auto *unary = where.mutable_unary_filter();
        unary->mutable_field()->set_field_path(fieldPathOf(filter.field));
        unary->set_op(*unaryOperator);
        return;
    }
    auto &out = *where.mutable_field_filter();
    out.mutable_field()->set_field_path(fieldPathOf(filter.field));
    out.set_op(operatorOf(filter.op));
    // Through the wire form so that map operands keep their key order.
    out.mutable_value()->ParseFromString(encodeValue(filter.value, names));
}

} // namespace

v1::StructuredQuery toStructuredQuery(const cloud::QuerySpec &spec, const ResourceNames &names)
{
    v1::StructuredQuery query;
    // Only the last segment goes here: "salons/abc/visits" gives "visits", and the part above it
    // belongs in the parent of the request.
    query.add_from()->set_collection_id(cloud::lastSegment(spec.collection).toStdString());
    // A single filter needs no AND around it. Without filters mutable_where is not called at all,
    // since the call alone would add an empty filter to the query.
    if (spec.filters.size() == 1) {
        fillFilter(*query.mutable_where(), spec.filters.first(), names);
    } else if (spec.filters.size() > 1) {
        auto *composite = query.mutable_where()->mutable_composite_filter();
        composite->set_op(v1::StructuredQuery::CompositeFilter::AND);
        for (const cloud::FieldFilter &filter : spec.filters)
            fillFilter(*composite->add_filters(), filter, names);
    }
    for (const cloud::OrderBy &order : spec.orderBy) {
        auto *out = query.add_order_by();
        out->mutable_field()->set_field_path(fieldPathOf(order.field));
        out->set_direction(order.descending ? v1::StructuredQuery::DESCENDING : v1::StructuredQuery::ASCENDING);
    }
    // The field on the wire has 32 bits, so a limit of 3000000000 is sent as 2147483647 instead of
    // wrapping to a negative number.
    if (spec.limit)
        query.mutable_limit()->set_value(qint32(qMin<qint64>(*spec.limit, std::numeric_limits<qint32>::max())));
    return query;
}

} // namespace firebase
