/*
 * Sorts small pairs of time and original index, then moves the records themselves, holding one
 * record aside at a time.
 */
#include "services/newest_first.h"

#include <algorithm>
#include <utility>
#include <vector>

void sortNewestFirst(QList<AppointmentModel> &list)
{
    using Key = std::pair<cloud::Timestamp, qsizetype>;
    std::vector<Key> order;
    order.reserve(size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i)
        order.emplace_back(list[i].dateTime, i);
    std::sort(order.begin(), order.end(), [](const Key &a, const Key &b) {
        // std::sort is not stable, so the index breaks ties.
        return b.first < a.first || (a.first == b.first && a.second < b.second);
    });
    // Place i takes the record from place order[i].second.
    std::vector<bool> placed(order.size(), false);
    for (size_t start = 0; start < order.size(); ++start) {
        if (placed[start])
            continue;
        // Lifting out the first record opens a gap that each move fills and shifts. For times 1,
        // 2, 3, place 0 takes record 2, then the held record goes to place 2.
        AppointmentModel held = std::move(list[qsizetype(start)]);
        size_t place = start;
        for (;;) {
            placed[place] = true;
            const size_t from = size_t(order[place].second);
            if (from == start)
                break;
            list[qsizetype(place)] = std::move(list[qsizetype(from)]);
            place = from;
        }
        list[qsizetype(place)] = std::move(held);
    }
}
