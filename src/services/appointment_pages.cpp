/*
 * Splits a period into pages by counting appointments, then keeps a live query on each page.
 * open() and loadMore() both go through loadPage(), which awaits newestPage() and hands the bounds
 * to watchPage(); the page waits in m_pending until its first result, when pageData() moves it to
 * m_pages and rebuilds the flat list. open() and close() raise m_generation, so a search or count
 * begun earlier finds its number outdated and leaves the pages and counts alone. recount()
 * refreshes the totals beside this path.
 */
#include "services/appointment_pages.h"

#include "platform/clock.h"
#include "utils/failure_message.h"

#include <QPointer>

namespace {

// Page bounds are looked for to the minute: appointments start on whole minutes.
constexpr qint64 kMinuteMs = 60 * 1000;

} // namespace

// The listeners hold a page by its raw address. Pages therefore live behind unique_ptr: moving one
// from m_pending to m_pages, or growing the vector, leaves that address valid.
struct AppointmentPages::Page
{
    QDateTime start;
    QDateTime end;
    qint64 remainingAfter = 0;
    QList<AppointmentModel> appointments;
    Subscription subscription;
};

AppointmentPages::AppointmentPages(QObject *parent) : QObject(parent) {}

// Defaulted here, where Page is complete: unique_ptr cannot delete a type that is only declared,
// as it is in the header.
AppointmentPages::~AppointmentPages() = default;

QCoro::Task<AppointmentPages::Bounds> AppointmentPages::newestPage(DatabaseService database,
                                                                   AppointmentPages::Query span)
{
    auto counting = database.countSalonAppointments(span.salonId, span.start, span.end, span.status);
    const qint64 spanCount = co_await std::move(counting);
    Bounds bounds{span.start, spanCount, spanCount};
    if (bounds.spanCount <= kMaxPage)
        co_return bounds;
    // [older, end) holds too many, [newer, end) too few: halve the gap until a start between
    // them holds a page's worth.
    qint64 older = span.start.toMSecsSinceEpoch();
    qint64 newer = span.end.toMSecsSinceEpoch();
    while (newer - older > kMinuteMs) {
        // The step is rounded down to whole minutes: a gap of 5 minutes gives 150 s, then 2
        // minutes. A gap of 90 s gives 45 s, then 0, which would try `older` again without end;
        // the next line moves on by one minute instead, still before `newer` because the gap
        // exceeds a minute.
        const qint64 middle = older + (newer - older) / 2 / kMinuteMs * kMinuteMs;
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(middle == older ? older + kMinuteMs : middle, Qt::UTC);
        auto countingFrom = database.countSalonAppointments(span.salonId, at, span.end, span.status);
        const qint64 count = co_await std::move(countingFrom);
        if (count > kMaxPage) {
            // Kept as the best start so far, in case no start fits. With 260 appointments from
            // 10:00 on and 30 from 10:01 on, the gap is down to one minute, the loop ends and the
            // page starts at 10:00 with 260.
            older = at.toMSecsSinceEpoch();
            bounds.start = at;
            bounds.count = count;
        } else if (count >= kMinPage) {
            bounds.start = at;
            bounds.count = count;
            co_return bounds;
        } else {
            newer = at.toMSecsSinceEpoch();
        }
    }
    // More than a page within one minute: that minute's appointments make the page.
    co_return bounds;
}

// Only the load state changes here. m_pages and m_query stay as they are until pageData() receives
// the first page, so the old list remains readable meanwhile, and also if the load fails.
void AppointmentPages::open(const Query &query)
{
    ++m_generation;
    m_pending.reset();
    m_loadQuery = query;
    m_replacing = true;
    loadPage(query.end);
}

void AppointmentPages::close()
{
    // A search still running is ignored from here on. A count still running clears m_recounting
    // itself when it ends, but its numbers are dropped.
    ++m_generation;
    m_pending.reset();
    m_loading = false;
    m_loadQuery = m_query = Query();
    m_newcomers.cancel();
    m_pages.clear();
    m_remaining = 0;
    m_periodCount = -1;
    rebuild();
    Q_EMIT reset();
    Q_EMIT periodCountChanged();
}

bool AppointmentPages::canLoadMore() const
{
    return !m_loading && !m_pages.empty() && m_remaining > 0;
}

QDateTime AppointmentPages::readFrom() const
{
    return m_pages.empty() ? m_query.end : m_pages.back()->start;
}

void AppointmentPages::loadMore()
{
    if (!canLoadMore())
        return;
    // The new page ends where the oldest loaded one starts. Spans exclude their end, so an
    // appointment at that very instant is not loaded twice.
    m_replacing = false;
    loadPage(m_pages.back()->start);
}

void AppointmentPages::loadPage(const QDateTime &end)
{
    m_loading = true;
    Query span = m_loadQuery;
    span.end = end;
    // The lambda captures nothing and takes its values as parameters: these are copied into the
    // coroutine, while captures would die with the lambda object at the end of this statement. The
    // QPointer is tested after the wait because the object may be gone by then.
    [](QPointer<AppointmentPages> self, DatabaseService database, Query pageSpan, quint64 generation) -> QCoro::Task<> {
        try {
            auto finding = newestPage(database, pageSpan);
            const Bounds bounds = co_await std::move(finding);
            if (self && self->m_generation == generation)
                self->watchPage(bounds, pageSpan.end);
        } catch (...) {
            if (self && self->m_generation == generation) {
                self->m_loading = false;
                Q_EMIT self->failed(failureMessage(std::current_exception()));
            }
        }
    }(QPointer<AppointmentPages>(this), m_database, span, m_generation);
}

void AppointmentPages::watchPage(const Bounds &bounds, const QDateTime &end)
{
    auto page = std::make_unique<Page>();
    page->start = bounds.start;
    page->end = end;
    // What the search counted before this page: with 500 in the span and 150 in the page, 350
    // remain.
    page->remainingAfter = bounds.spanCount - bounds.count;
    Page *watched = page.get();
    // Set before listening, because pageData() and pageError() tell a first result from a later
    // one by comparing the page with m_pending.
    m_pending = std::move(page);
    QPointer<AppointmentPages> self(this);
    watched->subscription =
        m_database.streamSalonAppointmentsForRange(m_loadQuery.salonId, watched->start, end, m_loadQuery.status)
            .listen(
                [self, watched](const QList<AppointmentModel> &appointments) {
                    if (self)
                        self->pageData(watched, appointments);
                },
                [self, watched](std::exception_ptr error) {
                    if (self)
                        self->pageError(watched, failureMessage(error));
                });
}

// Handles both kinds of delivery. A page already in m_pages only has its appointments replaced,
// then the list is rebuilt and the totals counted again; the pending page is first moved into
// m_pages, after the old pages are cleared if it opens another query.
void AppointmentPages::pageData(Page *page, const QList<AppointmentModel> &appointments)
{
    page->appointments = appointments;
    if (page != m_pending.get()) {
        rebuild();
        Q_EMIT changed();
        recount();
        return;
    }
    const bool replacing = m_replacing;
    if (replacing) {
        // Another status of the same period keeps its count.
        const bool samePeriod = m_query.salonId == m_loadQuery.salonId && m_query.start == m_loadQuery.start
            && m_query.end == m_loadQuery.end;
        m_pages.clear();
        // Must follow the comparison above, which needs the period of the pages shown until now.
        m_query = m_loadQuery;
        if (!samePeriod)
            m_periodCount = -1;
    }
    m_remaining = page->remainingAfter;
    m_pages.push_back(std::move(m_pending));
    // Cleared before the signals below, so that a slot may call loadMore() at once.
    m_loading = false;
    rebuild();
    if (replacing) {
        Q_EMIT reset();
        // Needed for a first page only: later pages belong to the same query and share this watch.
        watchNewcomers();
        recount();
    } else {
        Q_EMIT changed();
    }
}

// A failed pending page is dropped, which lets loadMore() run again if older pages are loaded. A
// page already on show keeps its last appointments, and only the message goes out.
void AppointmentPages::pageError(Page *page, const QString &message)
{
    if (page == m_pending.get()) {
        m_pending.reset();
        m_loading = false;
    }
    Q_EMIT failed(message);
}

void AppointmentPages::watchNewcomers()
{
    QPointer<AppointmentPages> self(this);
    // The snapshot's content is not read; a delivery serves only as a sign to count again.
    m_newcomers = m_database.streamSalonBookingsAround(m_query.salonId, Clock::now())
                      .listen(
                          [self](const cloud::QuerySnapshot &) {
                              if (self)
                                  self->recount();
                          },
                          [self](std::exception_ptr error) {
                              if (self)
                                  Q_EMIT self->failed(failureMessage(error));
                          });
}

void AppointmentPages::rebuild()
{
    m_appointments.clear();
    for (const std::unique_ptr<Page> &page : m_pages)
        m_appointments.append(page->appointments);
}

// The period's count and what is left before the oldest page, again after every change: a
// write may have added or removed appointments anywhere in the period.
void AppointmentPages::recount()
{
    if (m_pages.empty())
        return;
    // One count runs at a time. Calls made meanwhile merge into a single further run: three calls
    // during a count lead to one more, not three.
    if (m_recounting) {
        m_recountAgain = true;
        return;
    }
    m_recounting = true;
    [](QPointer<AppointmentPages> self, DatabaseService database, Query query, QDateTime oldest,
       quint64 generation) -> QCoro::Task<> {
        try {
            auto countingPeriod = database.countSalonAppointments(query.salonId, query.start, query.end);
            const qint64 period = co_await std::move(countingPeriod);
            auto countingRest = database.countSalonAppointments(query.salonId, query.start, oldest, query.status);
            const qint64 remaining = co_await std::move(countingRest);
            if (!self)
                co_return;
            // Cleared even when the generation has moved on; otherwise no later recount() could
            // start.
            self->m_recounting = false;
            if (self->m_generation == generation) {
                self->m_remaining = remaining;
                if (period != self->m_periodCount) {
                    self->m_periodCount = period;
                    Q_EMIT self->periodCountChanged();
                }
            }
        } catch (...) {
            if (!self)
                co_return;
            self->m_recounting = false;
            Q_EMIT self->failed(failureMessage(std::current_exception()));
        }
        // The flag is lowered before the new run, which reads the query and the oldest page afresh
        // and so takes in pages added during the last one.
        if (std::exchange(self->m_recountAgain, false))
            self->recount();
    }(QPointer<AppointmentPages>(this), m_database, m_query, m_pages.back()->start, m_generation);
}
