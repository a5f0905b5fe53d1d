/*
 * Feeds a list view from two sources joined into one index range: the live pages first, then those
 * rows of a background read of the whole period that lie before them. When the pages change,
 * pagesChanged takes their appointments, moves the boundary between the two sources, rebuilds the
 * rows and then starts the background read if it is still needed. m_rows holds indexes into the
 * joined range, so a change of m_source or m_olderFrom makes them stale until refilter has run;
 * m_ids names the same rows by id and survives such a change. Records not in memory are read by id
 * after a paint and announced with dataChanged.
 */
#include "screens/appointments/appointments_list_model.h"

#include "services/client_phone_lookup.h"
#include "services/database_service.h"
#include "utils/failure_message.h"
#include "utils/released_memory.h"

#include <QPointer>
#include <QThreadPool>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Any other value, "all" included, means no status filter. The query and filteredRows both ask
// here, so they agree on what counts as a filter.
bool isStatusCode(const QString &status)
{
    return status == QLatin1String("upcoming") || status == QLatin1String("completed")
        || status == QLatin1String("cancelled");
}

} // namespace

AppointmentsListModel::AppointmentsListModel(QObject *parent)
    : QAbstractListModel(parent), m_pages(new AppointmentPages(this))
{
    // A reset rebuilds the rows, while a change of the same list is applied as single row steps.
    connect(m_pages, &AppointmentPages::reset, this, [this] { pagesChanged(false); });
    connect(m_pages, &AppointmentPages::changed, this, [this] { pagesChanged(true); });
    connect(m_pages, &AppointmentPages::periodCountChanged, this, &AppointmentsListModel::totalCountChanged);
    connect(m_pages, &AppointmentPages::failed, this, &AppointmentsListModel::failed);
}

void AppointmentsListModel::setPeriod(const QString &salonId, const QDateTime &start, const QDateTime &end)
{
    if (salonId == m_salonId && start == m_start && end == m_end)
        return;
    m_salonId = salonId;
    m_start = start;
    m_end = end;
    // Goes before the new query: the background read and its rows belong to the old period, while
    // the pages' rows stay on show.
    dropPeriod();
    openQuery();
    // A search on show waits for the read: it starts at once.
    if (isSearching())
        readPeriod();
}

// The status is asked of the store, so that a rare one costs no more to list than the others.
void AppointmentsListModel::openQuery()
{
    if (m_salonId.isEmpty()) {
        m_pages->close();
        return;
    }
    m_pages->open({m_salonId, m_start, m_end, isStatusCode(m_status) ? m_status : QString()});
}

void AppointmentsListModel::pagesChanged(bool sameList)
{
    // The order matters: the boundary follows from the pages' span, and refilter needs both. The
    // period read comes after received(), so the page is on show before that read starts.
    m_source = m_pages->appointments();
    placeOlder();
    refilter(sameList);
    Q_EMIT received();
    readPeriod();
}

const AppointmentModel *AppointmentsListModel::sourceAt(qsizetype index) const
{
    // The pointer leads into m_source or m_olderShown and holds only until either changes, so it
    // must be used at once and not kept.
    if (index < m_source.size())
        return &m_source.at(index);
    const auto found = m_olderShown.constFind(idAt(index));
    return found != m_olderShown.cend() ? &*found : nullptr;
}

const AppointmentModel *AppointmentsListModel::shownAt(qsizetype index) const
{
    const AppointmentModel *a = sourceAt(index);
    if (!a)
        readOlder(idAt(index));
    return a;
}

QString AppointmentsListModel::idAt(qsizetype index) const
{
    // Past the pages, an index counts on from m_olderFrom. With 50 appointments in the pages and
    // m_olderFrom 48, index 52 is row 48 + 52 - 50 = 50 of m_older; filteredRows does the reverse
    // sum.
    return index < m_source.size() ? m_source.at(index).id : m_older.id(m_olderFrom + index - m_source.size());
}

std::optional<AppointmentModel> AppointmentsListModel::appointmentAt(int row) const
{
    // The row must exist: at() checks no range in a release build. A copy is returned, so the
    // caller may keep it while the model changes.
    const AppointmentModel *a = shownAt(m_rows.at(row));
    return a ? std::optional<AppointmentModel>(*a) : std::nullopt;
}

// The period read's appointments within the pages' span are the pages' to show, live.
void AppointmentsListModel::placeOlder()
{
    const QDateTime from = m_pages->readFrom();
    // Without a start of the pages' span, the whole period read counts as lying before the pages.
    if (!from.isValid()) {
        m_olderFrom = 0;
        return;
    }
    m_olderFrom = m_older.firstBefore(cloud::Timestamp::fromDateTime(from));
}

void AppointmentsListModel::readPeriod()
{
    // Callers may ask freely: a read under way or complete is not repeated. A failed one leaves
    // both marks unset, so the next call tries again.
    if (m_periodStop || m_periodRead || m_salonId.isEmpty())
        return;
    // The shared flag does two jobs: set to true it tells the read to stop, and its address tells
    // this read from a later one.
    m_periodStop = std::make_shared<bool>(false);
    QPointer<AppointmentsListModel> self(this);
    // The lambda captures nothing and takes all it needs as parameters: a coroutine keeps its
    // parameters across a co_await, while captures would go with the temporary lambda.
    [](QPointer<AppointmentsListModel> model, PeriodAppointments::Query query,
       PeriodAppointments::Stop stop) -> QCoro::Task<> {
        try {
            auto reading = PeriodAppointments::readByMonth(
                cloud::Database::instance(), query,
                [model](QList<AppointmentModel> &month) {
                    if (!model)
                        return;
                    for (const AppointmentModel &a : std::as_const(month))
                        model->m_older.append(a);
                },
                stop);
            const bool complete = co_await std::move(reading);
            // The model may be gone by now, or may have moved to another period; then the result
            // is ignored.
            if (model && complete && model->m_periodStop == stop)
                model->periodRead();
        } catch (...) {
            // A replaced read fails silently. The flag is cleared before the signal, so that a
            // listener no longer sees a read under way.
            if (model && model->m_periodStop == stop) {
                model->m_periodStop.reset();
                Q_EMIT model->failed(failureMessage(std::current_exception()));
            }
        }
    }(self, {m_salonId, m_start, m_end}, m_periodStop);
}

void AppointmentsListModel::dropPeriod()
{
    // The coroutine holds its own reference to the flag, so it still sees the stop after the model
    // lets go of it.
    if (m_periodStop)
        *m_periodStop = true;
    m_periodStop.reset();
    // Taken before m_periodRead is cleared: only then can rows of the period read be on show.
    const bool shown = m_periodRead && isSearching();
    m_periodRead = false;
    m_older = PeriodRows();
    m_olderFrom = 0;
    m_olderShown.clear();
    // Also disowns the reads by id still under way: readQueuedOlder drops an answer whose id is no
    // longer in this set.
    m_olderAsked.clear();
    m_olderQueue.clear();
    // No row may point into what is gone.
    if (shown)
        refilter(false);
}

// A search's rows change in one step, once the whole period can be searched.
void AppointmentsListModel::periodRead()
{
    m_periodStop.reset();
    m_periodRead = true;
    // The months' records, kept only as rows, are given back on a worker.
    QThreadPool::globalInstance()->start(&releaseFreedMemory);
    // More pages may have been loaded during the read, so the boundary is placed again.
    placeOlder();
    // Without a search, nothing on show changes.
    if (!isSearching())
        return;
    refilter(false);
    Q_EMIT received();
}

// The rows a paint asks for are read together, once it is over.
void AppointmentsListModel::readOlder(const QString &id) const
{
    // An id stays in the set until the period is dropped, so repeated paints ask for it once.
    if (m_olderAsked.contains(id))
        return;
    m_olderAsked.insert(id);
    m_olderQueue.append(id);
    // The first id of a batch posts the call and later ones join the queue. The queued call runs
    // from the event loop, after the paint that asked has returned.
    if (m_olderQueue.size() == 1)
        QMetaObject::invokeMethod(const_cast<AppointmentsListModel *>(this), &AppointmentsListModel::readQueuedOlder,
                                  Qt::QueuedConnection);
}

void AppointmentsListModel::readQueuedOlder()
{
    [](QPointer<AppointmentsListModel> model, QStringList ids) -> QCoro::Task<> {
        try {
            const DatabaseService database;
            // All reads are started before the first is awaited, so they overlap instead of
            // running one after another.
            std::vector<QCoro::Task<std::optional<AppointmentModel>>> reads;
            for (const QString &id : std::as_const(ids))
                reads.push_back(database.getAppointment(id));
            bool shown = false;
            for (QCoro::Task<std::optional<AppointmentModel>> &read : reads) {
                const std::optional<AppointmentModel> a = co_await std::move(read);
                // Another period may have come meanwhile.
                if (model && a && model->m_olderAsked.contains(a->id)) {
                    model->m_olderShown.insert(a->id, *a);
                    shown = true;
                }
            }
            // One signal serves the whole batch, and none is sent if no record was kept.
            if (model && shown && !model->m_rows.isEmpty())
                Q_EMIT model->dataChanged(model->index(0), model->index(int(model->m_rows.size()) - 1));
        } catch (...) {
            if (model)
                Q_EMIT model->failed(failureMessage(std::current_exception()));
        }
    }(QPointer<AppointmentsListModel>(this), std::exchange(m_olderQueue, {}));
}

bool AppointmentsListModel::canFetchMore(const QModelIndex &parent) const
{
    // Once the period is read, a search has seen all of it.
    return !parent.isValid() && !(m_periodRead && isSearching()) && m_pages->canLoadMore();
}

void AppointmentsListModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        m_pages->loadMore();
}

// The indexes of the source's appointments that pass the filter and the search, newest first.
// The period read's ones are shown only to a search, once it is complete.
QList<qsizetype> AppointmentsListModel::filteredRows() const
{
    const QString search = m_search.toLower().trimmed();
    const bool byStatus = isStatusCode(m_status);
    QList<qsizetype> rows;
    for (qsizetype i = 0; i < m_source.size(); ++i) {
        const AppointmentModel &a = m_source.at(i);
        // The pages are queried by status too, but after a new choice m_source still holds the
        // former query's appointments until the new ones arrive.
        if (byStatus && a.status != m_status)
            continue;
        if (!search.isEmpty()) {
            // An appointment without a client name can still match by its service.
            const bool inClient = a.clientName && a.clientName->toLower().contains(search);
            if (!inClient && !a.serviceName.toLower().contains(search))
                continue;
        }
        rows.append(i);
    }
    // The arguments are swapped to put the newest first; a stable sort leaves appointments of the
    // same time in the pages' order.
    std::stable_sort(rows.begin(), rows.end(),
                     [this](qsizetype x, qsizetype y) { return m_source.at(y).dateTime < m_source.at(x).dateTime; });
    if (search.isEmpty() || !m_periodRead)
        return rows;
    // Newest first already, and all older than the pages.
    for (const qsizetype i : m_older.matching(search, m_status, m_olderFrom))
        rows.append(m_source.size() + i - m_olderFrom);
    return rows;
}

void AppointmentsListModel::setStatusFilter(const QString &status)
{
    if (status == m_status)
        return;
    m_status = status;
    // The loaded appointments are narrowed at once, then the store is asked. The period read goes
    // on, as its query carries no status.
    refilter(false);
    openQuery();
}

void AppointmentsListModel::setSearchText(const QString &text)
{
    if (text == m_search)
        return;
    m_search = text;
    refilter(false);
    // After a failed read, a search asks again.
    readPeriod();
}

void AppointmentsListModel::setCurrency(const QString &currency)
{
    if (currency == m_currency)
        return;
    m_currency = currency;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {CurrencyRole});
}

void AppointmentsListModel::refilter(bool sameList)
{
    const QList<qsizetype> rows = filteredRows();
    if (sameList) {
        updateRows(rows);
        return;
    }
    // A reset makes the view drop its selection, so it is kept for a new list. m_ids is filled in
    // step with m_rows, one id for each row.
    beginResetModel();
    m_rows = rows;
    m_ids.clear();
    m_ids.reserve(rows.size());
    for (const qsizetype row : rows)
        m_ids.append(idAt(row));
    endResetModel();
}

// From the rows on show to `rows` of the new list by removals, insertions and moves, so that a
// change of a few appointments leaves the other rows, the scroll position and the selection be.
void AppointmentsListModel::updateRows(const QList<qsizetype> &rows)
{
    QStringList ids;
    ids.reserve(rows.size());
    QHash<QString, qsizetype> sourceIndex;
    sourceIndex.reserve(rows.size());
    for (const qsizetype row : rows) {
        ids.append(idAt(row));
        sourceIndex.insert(ids.last(), row);
    }
    // The same rows in the same order: no row moves, but their indexes may have shifted and their
    // contents changed.
    if (ids == m_ids) {
        m_rows = rows;
        if (!m_rows.isEmpty())
            Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }

    // The kept rows get their new indexes before any signal, since a view may ask for data during
    // the steps below. A row about to go gets -1, for which data() returns nothing.
    for (qsizetype i = 0; i < m_ids.size(); ++i) {
        const auto found = sourceIndex.constFind(m_ids[i]);
        m_rows[i] = found == sourceIndex.constEnd() ? -1 : *found;
    }
    // Runs from the end, so that a removal does not shift the rows still to check. If rows 3 to 5
    // go, they go in one step and the search resumes at 2.
    for (qsizetype last = m_rows.size() - 1; last >= 0;) {
        if (m_rows[last] >= 0) {
            --last;
            continue;
        }
        qsizetype first = last;
        while (first > 0 && m_rows[first - 1] < 0)
            --first;
        beginRemoveRows(QModelIndex(), int(first), int(last));
        m_rows.remove(first, last - first + 1);
        m_ids.remove(first, last - first + 1);
        endRemoveRows();
        last = first - 1;
    }

    QSet<QString> present(m_ids.cbegin(), m_ids.cend());
    // The rows before i are already final. From A B C to A D C B: at 1, D is inserted, giving A D
    // B C; at 2, C is found at 3 and moved up, giving A D C B.
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i < m_ids.size() && m_ids[i] == ids[i])
            continue;
        if (!present.contains(ids[i])) {
            qsizetype end = i + 1;
            while (end < ids.size() && !present.contains(ids[end]))
                ++end;
            beginInsertRows(QModelIndex(), int(i), int(end - 1));
            for (qsizetype k = i; k < end; ++k) {
                m_ids.insert(k, ids[k]);
                m_rows.insert(k, rows[k]);
                present.insert(ids[k]);
            }
            endInsertRows();
            i = end - 1;
            continue;
        }
        // The id is on show but not before i, so it is found further down. The move goes upwards,
        // so the destination row is also the final place.
        const qsizetype from = m_ids.indexOf(ids[i], i + 1);
        beginMoveRows(QModelIndex(), int(from), int(from), QModelIndex(), int(i));
        m_ids.move(from, i);
        m_rows.move(from, i);
        endMoveRows();
    }
    m_rows = rows;
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
}

// The list is flat: a row has no children.
int AppointmentsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AppointmentsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || m_rows[index.row()] < 0)
        return {};
    // Answered before the record is looked up, so that asking for the currency starts no read.
    if (role == CurrencyRole)
        return m_currency;
    const AppointmentModel *read = shownAt(m_rows[index.row()]);
    if (!read)
        return {};
    const AppointmentModel &a = *read;
    switch (role) {
    case AppointmentRole: return QVariant::fromValue(a);
    case PhoneRole: {
        // The appointment's own phone wins, then the one found earlier. Otherwise a lookup starts
        // and the text is empty until phoneFound announces the answer.
        if (a.clientPhone && !a.clientPhone->isEmpty())
            return *a.clientPhone;
        if (a.clientId.isEmpty() || a.clientId == QLatin1String("walk-in"))
            return QString();
        const auto found = m_phones.constFind(a.clientId);
        if (found != m_phones.constEnd())
            return *found;
        lookUpPhone(a.clientId);
        return QString();
    }
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        // For example "09:30", the client name and the service, parted by spaces; a missing name
        // leaves its place empty.
        return a.dateTime.toDateTime().toString(QStringLiteral("HH:mm")) + QLatin1Char(' ')
            + a.clientName.value_or(QString()) + QLatin1Char(' ') + a.serviceName;
    default: return {};
    }
}

void AppointmentsListModel::lookUpPhone(const QString &clientId) const
{
    if (m_phoneLookups.contains(clientId))
        return;
    // Marked before the lookup starts and not unmarked later, so a client is looked up once in the
    // model's life.
    m_phoneLookups.insert(clientId);
    // Only rows being drawn ask: a client's profile is read once, when a row first shows it.
    auto *self = const_cast<AppointmentsListModel *>(this);
    lookUpClientPhone(self, clientId, [self, clientId](const QString &phone) { self->phoneFound(clientId, phone); });
}

void AppointmentsListModel::phoneFound(const QString &clientId, const QString &phone)
{
    m_phones.insert(clientId, phone);
    // The view draws again only the rows in view, which asked for it.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {PhoneRole});
}
