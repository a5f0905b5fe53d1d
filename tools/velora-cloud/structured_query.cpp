/*
 * Translates a JSON query into the QuerySpec that the local database runs. parseStructuredQuery()
 * walks the JSON from the top and hands each part to a helper, along with a "where" text that
 * grows on the way down and starts the error message. Filters, however nested, end up in one flat
 * list joined by AND. Whatever cannot be expressed that way is refused with a ToolError instead of
 * being ignored, and the finished spec goes through cloud::validateQuery() last.
 */
#include "structured_query.h"

#include "store.h"
#include "tool_error.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/path.h"
#include "platform/cloud/rest_json.h"

#include <cmath>
#include <tuple>

namespace velora_cloud {

using json::JsonValue;
namespace rest_json = cloud::rest_json;

namespace {

// Gives messages such as "structuredQuery.limit: expected a whole number of at least 0". Being
// noreturn, it lets helpers that return a value end with a call to it.
[[noreturn]] void fail(const QString &where, const QString &what)
{
    throw ToolError(QStringLiteral("%1: %2").arg(where, what));
}

// For input that is well formed but beyond the local database, so the user can tell it from a
// mistake in the file.
[[noreturn]] void unsupported(const QString &where, const QString &what)
{
    fail(where, QStringLiteral("%1 is not supported by the local database").arg(what));
}

// Returns its own argument, so a check can be written inline where the object is used. The
// reference lives only as long as the caller's JSON.
const JsonValue &objectAt(const JsonValue &json, const QString &where)
{
    if (!json.isObject())
        fail(where, QStringLiteral("expected an object, found %1").arg(JsonValue::typeName(json.type())));
    return json;
}

// The callers have already established that object is a JSON object. The result points into it and
// must not outlive it.
const JsonValue &required(const JsonValue &object, const QString &key, const QString &where)
{
    const JsonValue *member = object.member(key);
    if (!member)
        fail(where, QStringLiteral("missing member \"%1\"").arg(key));
    return *member;
}

QString requireString(const JsonValue &json, const QString &where)
{
    if (!json.isString())
        fail(where, QStringLiteral("expected a string, found %1").arg(JsonValue::typeName(json.type())));
    return json.text();
}

// Refusing unknown members matters because a misspelt or unhandled one, if skipped, would run a
// different query from the one written, with no sign of it.
void onlyMembers(const JsonValue &object, const QStringList &allowed, const QString &where)
{
    for (const JsonValue::Member &m : object.members()) {
        if (!allowed.contains(m.first))
            fail(where, QStringLiteral("unexpected member \"%1\"").arg(m.first));
    }
}

// {"fieldPath": "a.b"}
QString fieldPath(const JsonValue &json, const QString &where)
{
    objectAt(json, where);
    onlyMembers(json, {QStringLiteral("fieldPath")}, where);
    const QString path =
        requireString(required(json, QStringLiteral("fieldPath"), where), where + QStringLiteral(".fieldPath"));
    // Checked before the split, so that an empty path gets its own message rather than the one
    // about segments.
    if (path.isEmpty())
        fail(where, QStringLiteral("fieldPath cannot be empty"));
    if (path == QLatin1String("__name__"))
        unsupported(where, QStringLiteral("the document name field __name__"));
    // Catches paths such as "a..b", whose middle segment is empty.
    for (const QString &segment : cloud::splitFieldPath(path)) {
        if (segment.isEmpty())
            fail(where, QStringLiteral("fieldPath \"%1\" has an empty segment").arg(path));
    }
    return path;
}

// The comparison is exact and case-sensitive: "EQUAL" is found, "equal" is an unknown operator.
cloud::FilterOp filterOp(const QString &name, const QString &where)
{
    using Op = cloud::FilterOp;
    static const QList<std::pair<QString, Op>> ops = {
        {QStringLiteral("EQUAL"), Op::Equal},
        {QStringLiteral("NOT_EQUAL"), Op::NotEqual},
        {QStringLiteral("LESS_THAN"), Op::Less},
        {QStringLiteral("LESS_THAN_OR_EQUAL"), Op::LessOrEqual},
        {QStringLiteral("GREATER_THAN"), Op::Greater},
        {QStringLiteral("GREATER_THAN_OR_EQUAL"), Op::GreaterOrEqual},
        {QStringLiteral("ARRAY_CONTAINS"), Op::ArrayContains},
        {QStringLiteral("ARRAY_CONTAINS_ANY"), Op::ArrayContainsAny},
        {QStringLiteral("IN"), Op::In},
        {QStringLiteral("NOT_IN"), Op::NotIn},
    };
    for (const auto &[text, op] : ops) {
        if (text == name)
            return op;
    }
    fail(where, QStringLiteral("unknown operator \"%1\"").arg(name));
}

bool isNaN(const cloud::Value &value)
{
    return value.type() == cloud::Value::Type::Double && std::isnan(value.toDouble());
}

// A unary filter as the database's own filters say it: == null is IS_NULL, and so on.
cloud::FieldFilter unaryFilter(const JsonValue &body, const QString &at)
{
    objectAt(body, at);
    onlyMembers(body, {QStringLiteral("field"), QStringLiteral("op")}, at);
    cloud::FieldFilter filter;
    filter.field = fieldPath(required(body, QStringLiteral("field"), at), at + QStringLiteral(".field"));
    const QString op = requireString(required(body, QStringLiteral("op"), at), at + QStringLiteral(".op"));
    using Op = cloud::FilterOp;
    // Each unary operator becomes an ordinary comparison with a null or NaN operand. IS_NOT_NULL
    // on "email", for instance, turns into email NotEqual null.
    static const QList<std::tuple<QString, Op, cloud::Value>> ops = {
        {QStringLiteral("IS_NULL"), Op::Equal, cloud::Value()},
        {QStringLiteral("IS_NAN"), Op::Equal, cloud::Value(std::nan(""))},
        {QStringLiteral("IS_NOT_NULL"), Op::NotEqual, cloud::Value()},
        {QStringLiteral("IS_NOT_NAN"), Op::NotEqual, cloud::Value(std::nan(""))},
    };
    for (const auto &[text, filterOp, operand] : ops) {
        if (text == op) {
            filter.op = filterOp;
            filter.value = operand;
            return filter;
        }
    }
    fail(at + QStringLiteral(".op"), QStringLiteral("unknown operator \"%1\"").arg(op));
}

// Appends to out instead of returning a filter, so that the recursion for compositeFilter gathers
// its parts in one list. A call adds no filter when it sets matchesNothing; since the parts are
// joined by AND, one that can never hold empties the whole result.
void parseFilter(const JsonValue &json, const QString &where, StructuredQuery &out)
{
    objectAt(json, where);
    // The key of the single member tells the kind of filter, so two members would leave the choice
    // open and none would leave nothing to read.
    if (json.members().size() != 1)
        fail(where, QStringLiteral("a filter has exactly one of fieldFilter, compositeFilter, unaryFilter"));
    const auto &[kind, body] = json.members().first();
    // The kind becomes part of the path, giving for example
    // "structuredQuery.where.compositeFilter.filters[1].fieldFilter.op".
    const QString at = where + QLatin1Char('.') + kind;
    if (kind == QLatin1String("fieldFilter")) {
        objectAt(body, at);
        onlyMembers(body, {QStringLiteral("field"), QStringLiteral("op"), QStringLiteral("value")}, at);
        cloud::FieldFilter filter;
        filter.field = fieldPath(required(body, QStringLiteral("field"), at), at + QStringLiteral(".field"));
        filter.op = filterOp(requireString(required(body, QStringLiteral("op"), at), at + QStringLiteral(".op")),
                             at + QStringLiteral(".op"));
        filter.value =
            rest_json::decodeValue(required(body, QStringLiteral("value"), at), at + QStringLiteral(".value"));
        // On the wire these compare as values, and nothing equals null or NaN; != NaN keeps every
        // value but null, as != null does in our filters.
        const bool nullOrNaN = filter.value.isNull() || isNaN(filter.value);
        // The filter must not reach the spec: there, Equal with null or NaN is how IS_NULL and
        // IS_NAN are written, and it would find documents. Returning here ends only this filter;
        // its siblings are still parsed and checked.
        if (nullOrNaN && filter.op == cloud::FilterOp::Equal) {
            out.matchesNothing = true;
            return;
        }
        // The two operands part ways here. NotEqual null matches nothing, while NotEqual NaN goes
        // on with its operand changed.
        if (nullOrNaN && filter.op == cloud::FilterOp::NotEqual) {
            if (filter.value.isNull()) {
                out.matchesNothing = true;
                return;
            }
            // With the operand replaced by null, the filter appended below is NotEqual null, which
            // keeps the NaN values too. Left as NaN, it would mean IS_NOT_NAN.
            filter.value = cloud::Value();
        }
        out.spec.filters.append(filter);
        return;
    }
    if (kind == QLatin1String("compositeFilter")) {
        objectAt(body, at);
        onlyMembers(body, {QStringLiteral("op"), QStringLiteral("filters")}, at);
        const QString op = requireString(required(body, QStringLiteral("op"), at), at + QStringLiteral(".op"));
        // The spec holds one list of filters that must all match, which leaves no place for
        // alternatives.
        if (op == QLatin1String("OR"))
            unsupported(at, QStringLiteral("the OR filter"));
        if (op != QLatin1String("AND"))
            fail(at + QStringLiteral(".op"), QStringLiteral("unknown operator \"%1\"").arg(op));
        const JsonValue &filters = required(body, QStringLiteral("filters"), at);
        if (!filters.isArray() || filters.elements().isEmpty())
            fail(at + QStringLiteral(".filters"), QStringLiteral("expected a non-empty array of filters"));
        // Nesting disappears here: AND(a, AND(b, c)) appends a, b and c in that order, which has
        // the same meaning.
        for (qsizetype i = 0; i < filters.elements().size(); ++i)
            parseFilter(filters.elements()[i], QStringLiteral("%1.filters[%2]").arg(at).arg(i), out);
        return;
    }
    if (kind == QLatin1String("unaryFilter")) {
        // Appended as it is, without the null and NaN handling of fieldFilter, because here such
        // an operand is the test itself.
        out.spec.filters.append(unaryFilter(body, at));
        return;
    }
    fail(where, QStringLiteral("unknown filter \"%1\"").arg(kind));
}

// Takes the "from" array, which must hold a single selector because the spec has room for one
// collection path.
QString collectionId(const JsonValue &from, const QString &where)
{
    if (!from.isArray() || from.elements().size() != 1)
        fail(where, QStringLiteral("expected an array of exactly one collection selector"));
    const QString at = where + QStringLiteral("[0]");
    const JsonValue &selector = objectAt(from.elements().first(), at);
    onlyMembers(selector, {QStringLiteral("collectionId"), QStringLiteral("allDescendants")}, at);
    // An explicit false is accepted, since it says the same as leaving the member out; only true
    // asks for something the database lacks.
    if (const JsonValue *all = selector.member(QStringLiteral("allDescendants"))) {
        if (!all->isBool())
            fail(at + QStringLiteral(".allDescendants"), QStringLiteral("expected true or false"));
        if (all->toBool())
            unsupported(at, QStringLiteral("a collection-group query (allDescendants true)"));
    }
    const QString id =
        requireString(required(selector, QStringLiteral("collectionId"), at), at + QStringLiteral(".collectionId"));
    // The identifier is one segment of the path. With a slash in it, it could reach into another
    // collection once it is joined to the parent.
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        fail(at + QStringLiteral(".collectionId"), QStringLiteral("\"%1\" is not a collection identifier").arg(id));
    return id;
}

// Accepts both a plain number and the wrapped form: 10 and {"value": 10} give the same limit.
qint64 limitOf(const JsonValue &json, const QString &where)
{
    const JsonValue *number = &json;
    if (json.isObject()) {
        onlyMembers(json, {QStringLiteral("value")}, where);
        number = &required(json, QStringLiteral("value"), where);
    }
    bool ok = false;
    // The number's text is parsed directly as a 64-bit integer, so 2.5 or a value out of range
    // leaves ok false instead of being rounded. Anything but a number leaves it false as well.
    const qint64 limit = number->isNumber() ? number->text().toLongLong(&ok) : 0;
    if (!ok || limit < 0)
        fail(where, QStringLiteral("expected a whole number of at least 0"));
    return limit;
}

// Returns an empty path for the root of the database and a document path otherwise. The root may
// be written as an empty string or as the full root name.
QString parentPath(const JsonValue &json)
{
    const QString where = QStringLiteral("parent");
    const QString text = requireString(json, where);
    const QString root = rest_json::documentsRoot(kProjectId);
    if (text.isEmpty() || text == root)
        return {};
    if (text.startsWith(QLatin1String("projects/")) && text.endsWith(QLatin1String("/documents"))) {
        // Accepts the root of any project's default database:
        // "projects/other/databases/(default)/documents" splits into five parts, with the project
        // in parts[1]. Text that fails the test goes on to be read as a document name.
        const QStringList parts = text.split(QLatin1Char('/'));
        if (parts.size() == 5 && !parts[1].isEmpty() && parts[2] == QLatin1String("databases")
            && parts[3] == QLatin1String("(default)"))
            return {};
    }
    return rest_json::documentPathFromName(text, where);
}

} // namespace

StructuredQuery parseStructuredQuery(const JsonValue &file)
{
    objectAt(file, QStringLiteral("query file"));
    onlyMembers(file, {QStringLiteral("parent"), QStringLiteral("structuredQuery")}, QStringLiteral("query file"));
    const QString where = QStringLiteral("structuredQuery");
    const JsonValue &query = objectAt(required(file, where, QStringLiteral("query file")), where);
    // Two lists, so that a genuine member of the web form is reported as not supported and a
    // misspelt one as unexpected. Both are refused.
    for (const JsonValue::Member &m : query.members()) {
        static const QStringList known = {QStringLiteral("from"), QStringLiteral("where"), QStringLiteral("orderBy"),
                                          QStringLiteral("limit")};
        static const QStringList beyond = {QStringLiteral("select"), QStringLiteral("offset"),
                                           QStringLiteral("startAt"), QStringLiteral("endAt"),
                                           QStringLiteral("findNearest")};
        if (beyond.contains(m.first))
            unsupported(where, QStringLiteral("\"%1\"").arg(m.first));
        if (!known.contains(m.first))
            fail(where, QStringLiteral("unexpected member \"%1\"").arg(m.first));
    }

    StructuredQuery parsed;
    cloud::QuerySpec &spec = parsed.spec;
    const QString id = collectionId(required(query, QStringLiteral("from"), where), where + QStringLiteral(".from"));
    const JsonValue *parent = file.member(QStringLiteral("parent"));
    const QString parentDocument = parent ? parentPath(*parent) : QString();
    // A parent of "salons/s1" with the identifier "clients" gives "salons/s1/clients"; without a
    // parent, or with the root as parent, the path is just "clients".
    spec.collection = parentDocument.isEmpty() ? id : parentDocument + QLatin1Char('/') + id;

    if (const JsonValue *filter = query.member(QStringLiteral("where")))
        parseFilter(*filter, where + QStringLiteral(".where"), parsed);

    if (const JsonValue *orders = query.member(QStringLiteral("orderBy"))) {
        if (!orders->isArray())
            fail(where + QStringLiteral(".orderBy"), QStringLiteral("expected an array"));
        // The sort keys keep the order of the file. A key without a direction, or with ASCENDING
        // or DIRECTION_UNSPECIFIED, leaves descending at its default.
        for (qsizetype i = 0; i < orders->elements().size(); ++i) {
            const QString at = QStringLiteral("%1.orderBy[%2]").arg(where).arg(i);
            const JsonValue &order = objectAt(orders->elements()[i], at);
            onlyMembers(order, {QStringLiteral("field"), QStringLiteral("direction")}, at);
            cloud::OrderBy orderBy;
            orderBy.field = fieldPath(required(order, QStringLiteral("field"), at), at + QStringLiteral(".field"));
            if (const JsonValue *direction = order.member(QStringLiteral("direction"))) {
                const QString text = requireString(*direction, at + QStringLiteral(".direction"));
                if (text == QLatin1String("DESCENDING"))
                    orderBy.descending = true;
                else if (text != QLatin1String("ASCENDING") && text != QLatin1String("DIRECTION_UNSPECIFIED"))
                    fail(at + QStringLiteral(".direction"),
                         QStringLiteral("expected ASCENDING or DESCENDING, found \"%1\"").arg(text));
            }
            spec.orderBy.append(orderBy);
        }
    }

    if (const JsonValue *limit = query.member(QStringLiteral("limit")))
        spec.limit = limitOf(*limit, where + QStringLiteral(".limit"));

    // Run on the complete spec, since rules about how filters and orders combine can only be
    // checked once all are in place. The database's own error is rethrown as a ToolError under
    // "structuredQuery". A filter replaced by matchesNothing is not in the spec and so takes no
    // part in this check.
    try {
        cloud::validateQuery(spec);
    } catch (const cloud::CloudError &error) {
        fail(where, error.message());
    }
    return parsed;
}

} // namespace velora_cloud
