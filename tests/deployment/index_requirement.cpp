/*
 * Works out which composite index a cloud query needs and whether an index declared in a JSON
 * index file serves it. indexNeed reduces a query to matched and ordered fields, readIndexFile
 * turns the file into indexes built of the same field type, and isServedBy holds one against the
 * other. The functions share no state and can be called in any order.
 */
#include "deployment/index_requirement.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <stdexcept>

using cloud::FilterOp;

namespace {

bool holds(const QList<IndexField> &fields, const QString &path)
{
    return std::any_of(fields.begin(), fields.end(), [&](const IndexField &field) { return field.path == path; });
}

// Matched fields compared as a set, an equality's direction aside.
QStringList matchKeys(const QList<IndexField> &fields)
{
    QStringList keys;
    // The suffix keeps an array entry apart from an equality on the same path. After sorting, two
    // lists are equal exactly when they hold the same entries, duplicates counted.
    for (const IndexField &field : fields)
        keys.append(field.path + (field.kind == IndexField::Kind::Contains ? QStringLiteral(" contains") : QString()));
    keys.sort();
    return keys;
}

QString fieldText(const IndexField &field)
{
    switch (field.kind) {
    case IndexField::Kind::Ascending: return field.path + QStringLiteral(" ASCENDING");
    case IndexField::Kind::Descending: return field.path + QStringLiteral(" DESCENDING");
    case IndexField::Kind::Contains: return field.path + QStringLiteral(" CONTAINS");
    }
    return field.path;
}

// The array setting is looked at first, so a CONTAINS entry needs no order. An entry with neither
// CONTAINS nor one of the two orders throws, which ends the reading of the whole file rather than
// leaving an index with a field short.
IndexField readField(const QJsonObject &object)
{
    const QString path = object.value(QStringLiteral("fieldPath")).toString();
    if (object.value(QStringLiteral("arrayConfig")).toString() == QLatin1String("CONTAINS"))
        return {path, IndexField::Kind::Contains};
    const QString order = object.value(QStringLiteral("order")).toString();
    if (order == QLatin1String("DESCENDING"))
        return {path, IndexField::Kind::Descending};
    if (order != QLatin1String("ASCENDING"))
        throw std::runtime_error("index field without order or array config: " + path.toStdString());
    return {path, IndexField::Kind::Ascending};
}

} // namespace

bool IndexNeed::isServedBy(const CompositeIndex &index) const
{
    // The size check has to come first, since first() below needs at least that many fields. It
    // also turns down an index with extra fields at its end.
    if (index.collectionGroup != collectionGroup || index.fields.size() != matched.size() + ordered.size())
        return false;
    QList<IndexField> matching = index.fields.first(matched.size());
    for (IndexField &field : matching) {
        if (field.kind == IndexField::Kind::Descending)
            field.kind = IndexField::Kind::Ascending;
    }
    // With a and b matched and c ordered descending, (b, a, c DESCENDING) serves, but (a, c
    // DESCENDING, b) does not: the matched fields must fill the front, and the rest must agree in
    // order and direction.
    return matchKeys(matching) == matchKeys(matched) && index.fields.mid(matched.size()) == ordered;
}

QString IndexNeed::describe() const
{
    QStringList fields;
    for (const IndexField &field : matched + ordered)
        fields.append(fieldText(field));
    return collectionGroup + QStringLiteral(" (") + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
}

std::optional<IndexNeed> indexNeed(const cloud::QuerySpec &query)
{
    // The last path segment is the group, so salons/s1/slots gives slots.
    IndexNeed need{query.collection.section(QLatin1Char('/'), -1), {}, {}};
    // The explicit orders go in before the filters are read, because the filter loop skips a field
    // that is already ordered.
    for (const cloud::OrderBy &order : query.orderBy)
        need.ordered.append(
            {order.field, order.descending ? IndexField::Kind::Descending : IndexField::Kind::Ascending});
    for (const cloud::FieldFilter &filter : query.filters) {
        switch (filter.op) {
        case FilterOp::Equal:
        case FilterOp::In:
            if (!holds(need.matched, filter.field) && !holds(need.ordered, filter.field))
                need.matched.append({filter.field, IndexField::Kind::Ascending});
            break;
        case FilterOp::ArrayContains:
        case FilterOp::ArrayContainsAny: need.matched.append({filter.field, IndexField::Kind::Contains}); break;
        // Every remaining operator lands here and adds its field once: at >= 20 with at < 60 gives
        // a single ordered entry.
        default:
            if (!holds(need.ordered, filter.field))
                need.ordered.append({filter.field, IndexField::Kind::Ascending});
        }
    }
    const bool oneField = need.matched.size() + need.ordered.size() <= 1;
    const bool equalitiesOnly = need.ordered.isEmpty()
        && std::none_of(need.matched.begin(), need.matched.end(),
                        [](const IndexField &field) { return field.kind == IndexField::Kind::Contains; });
    if (oneField || equalitiesOnly)
        return std::nullopt;
    return need;
}

QList<CompositeIndex> readIndexFile(const QString &file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.toStdString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(input.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        throw std::runtime_error("not JSON: " + error.errorString().toStdString());
    QList<CompositeIndex> indexes;
    for (const QJsonValue &entry : document.object().value(QStringLiteral("indexes")).toArray()) {
        const QJsonObject object = entry.toObject();
        // Entries of another scope, or of none, are passed over before their fields are read, so
        // an unreadable field in them does not throw.
        if (object.value(QStringLiteral("queryScope")).toString() != QLatin1String("COLLECTION"))
            continue;
        CompositeIndex index{object.value(QStringLiteral("collectionGroup")).toString(), {}};
        for (const QJsonValue &field : object.value(QStringLiteral("fields")).toArray())
            index.fields.append(readField(field.toObject()));
        indexes.append(index);
    }
    return indexes;
}
