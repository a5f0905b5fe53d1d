/*
 * Functions without state over a salon's embedded lists: they work on copies or const references
 * and return a new value, so the caller's list never changes. Entries are read out of the
 * document's fields, edited, and turned back into the fields of an update. The services update
 * computes the categories from the very list it writes, so the two stored fields agree.
 */
#include "services/salon_lists.h"

#include "models/document_reader.h"

#include <stdexcept>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

void checkIndex(const QList<ValueMap> &list, qsizetype index)
{
    if (index < 0 || index >= list.size())
        throw std::out_of_range("The entry is no longer in the list.");
}

} // namespace

ValueMap SalonLists::edited(ValueMap entry, const ValueMap &changes, const QStringList &dropped)
{
    // Removal comes first, so a key in both `dropped` and `changes` ends up set.
    for (const QString &key : dropped)
        entry.remove(key);
    for (const auto &[key, value] : changes)
        entry.insert(key, value);
    return entry;
}

ValueMap SalonLists::rebased(ValueMap stored, const ValueMap &before, const ValueMap &after)
{
    for (const auto &[key, value] : before) {
        if (!after.find(key))
            stored.remove(key);
    }
    for (const auto &[key, value] : after) {
        const Value *old = before.find(key);
        // Compared with `before`, not `stored`: with duration 30 in both `before` and `after` but
        // 45 in `stored`, the 45 stays, while a price taken from 20 to 25 is written over whatever
        // is stored.
        if (!old || *old != value)
            stored.insert(key, value);
    }
    return stored;
}

QList<ValueMap> SalonLists::replaced(QList<ValueMap> list, qsizetype index, ValueMap entry)
{
    checkIndex(list, index);
    list[index] = std::move(entry);
    return list;
}

QList<ValueMap> SalonLists::removed(QList<ValueMap> list, qsizetype index)
{
    checkIndex(list, index);
    list.removeAt(index);
    return list;
}

QList<ValueMap> SalonLists::appended(QList<ValueMap> list, ValueMap entry)
{
    list.append(std::move(entry));
    return list;
}

QStringList SalonLists::serviceCategories(const QList<ValueMap> &services)
{
    QStringList categories;
    for (const ValueMap &entry : services) {
        const Value *category = entry.find(QStringLiteral("category"));
        if (!category || category->type() != Value::Type::String)
            continue;
        const QString text = category->toString();
        // Hair, Nails, Hair gives Hair, Nails; the comparison is case-sensitive, so "hair" would
        // be a further category.
        if (!text.isEmpty() && !categories.contains(text))
            categories.append(text);
    }
    return categories;
}

ValueMap SalonLists::servicesUpdate(const QList<ValueMap> &services)
{
    // The leading `::` picks the overload outside the class; unqualified, the name would find the
    // member, which takes maps, not strings.
    return ValueMap{{QStringLiteral("services"), toValueList(services)},
                    {QStringLiteral("serviceCategories"), ::toValueList(serviceCategories(services))}};
}

ValueMap SalonLists::packsUpdate(const QList<ValueMap> &packs)
{
    return ValueMap{{QStringLiteral("servicePacks"), toValueList(packs)}};
}

QList<ValueMap> SalonLists::entriesOf(const QString &documentPath, const ValueMap &salonData, const QString &key)
{
    return DocumentReader(documentPath, salonData).mapList(key);
}

ValueList SalonLists::toValueList(const QList<ValueMap> &entries)
{
    ValueList list;
    list.reserve(entries.size());
    for (const ValueMap &entry : entries)
        list.append(entry);
    return list;
}
