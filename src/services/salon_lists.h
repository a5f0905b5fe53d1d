#pragma once

#include "platform/cloud/value.h"

#include <QList>
#include <QString>
#include <QStringList>

// Edits of the salon's embedded lists, `services` and `servicePacks`. A page starts from the
// lists of the last received salon (a copy of its own), changes entries through these functions
// and writes the whole list back. Entries it did not touch go back exactly as read: integers stay
// integers, reals stay reals, and keys that no editor here knows keep their values and places.
// The last writer wins.
class SalonLists
{
public:
    // The entry with each key of `changes` set (in its place when present, else at the end) and
    // each key of `dropped` taken out; every other key is left as it was.
    static cloud::ValueMap edited(cloud::ValueMap entry, const cloud::ValueMap &changes,
                                  const QStringList &dropped = {});

    // `stored` with the changes that made `after` of `before`: keys `after` set or changed take
    // its value, keys it dropped go; keys it left as they were keep their stored values, so
    // that an entry changed elsewhere meanwhile keeps those changes.
    static cloud::ValueMap rebased(cloud::ValueMap stored, const cloud::ValueMap &before, const cloud::ValueMap &after);

    // Copies of `list` with one entry replaced, removed or added at the end. An index outside
    // the list throws std::out_of_range.
    static QList<cloud::ValueMap> replaced(QList<cloud::ValueMap> list, qsizetype index, cloud::ValueMap entry);
    static QList<cloud::ValueMap> removed(QList<cloud::ValueMap> list, qsizetype index);
    static QList<cloud::ValueMap> appended(QList<cloud::ValueMap> list, cloud::ValueMap entry);

    // The distinct non-empty `category` texts of the entries, in order of first appearance.
    static QStringList serviceCategories(const QList<cloud::ValueMap> &services);

    // The fields of the one update that writes a whole services list together with the
    // categories derived from it.
    static cloud::ValueMap servicesUpdate(const QList<cloud::ValueMap> &services);
    // The fields of the update that writes a whole packs list.
    static cloud::ValueMap packsUpdate(const QList<cloud::ValueMap> &packs);

    // The entries of a list key of a salon document's stored fields, for a writer that reads the
    // document itself (in a transaction). Throws RecordError when an element is not a map.
    static QList<cloud::ValueMap> entriesOf(const QString &documentPath, const cloud::ValueMap &salonData,
                                            const QString &key);

    static cloud::ValueList toValueList(const QList<cloud::ValueMap> &entries);
};
