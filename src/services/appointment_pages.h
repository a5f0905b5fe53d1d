#pragma once

#include "models/appointment_model.h"
#include "platform/subscription.h"
#include "services/database_service.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <memory>
#include <vector>

// A salon's appointments of a period, newest first, read a page at a time: each page is a
// live query on a span of time holding a few hundred appointments at most, found by counting
// in the store's index rather than by reading documents. The first page is read on open(),
// the next ones on loadMore(); a change of an appointment in a loaded page updates it. The
// period's count follows a change in the loaded pages and a booking anywhere in the period;
// a deletion or a move elsewhere reaches no page, so it counts from the next recount().
class AppointmentPages : public QObject
{
    Q_OBJECT
public:
    struct Query
    {
        QString salonId;
        QDateTime start;
        QDateTime end;
        QString status; // empty: every status
    };

    // A page holds at least kMinPage appointments (unless the period has fewer left) and
    // at most kMaxPage (unless that many share one minute): a few screens, since a page's
    // records and their clients' contacts are read and built in one turn of the event loop.
    static constexpr qint64 kMinPage = 50;
    static constexpr qint64 kMaxPage = 200;

    explicit AppointmentPages(QObject *parent = nullptr);
    ~AppointmentPages() override;

    // The pages of `query` replace those on show when its first page arrives.
    void open(const Query &query);
    // No pages, no query.
    void close();

    bool canLoadMore() const;
    void loadMore();
    bool isLoading() const { return m_loading; }

    // The loaded pages' appointments, newest first.
    const QList<AppointmentModel> &appointments() const { return m_appointments; }
    // Where the loaded pages begin: they hold every appointment of the query in [readFrom, end).
    // The period's end before the first page.
    QDateTime readFrom() const;
    // The whole period's appointments of every status; -1 until counted.
    qint64 periodCount() const { return m_periodCount; }
    // Counts the period again (and what is left before the oldest page); nothing before the
    // first page.
    void recount();

    struct Bounds
    {
        QDateTime start;
        qint64 count = 0; // in [start, span end)
        qint64 spanCount = 0; // in the whole span
    };
    // The newest page of `span`: the latest instant from which on the span holds kMinPage to
    // kMaxPage appointments, or the span's start when it holds no more than kMaxPage.
    static QCoro::Task<Bounds> newestPage(DatabaseService database, AppointmentPages::Query span);

Q_SIGNALS:
    // The first page of another query replaced the list.
    void reset();
    // A page was added or one of them changed.
    void changed();
    void periodCountChanged();
    void failed(const QString &message);

private:
    struct Page;
    void loadPage(const QDateTime &end);
    void watchPage(const Bounds &bounds, const QDateTime &end);
    void pageData(Page *page, const QList<AppointmentModel> &appointments);
    void pageError(Page *page, const QString &message);
    void rebuild();
    void watchNewcomers();

    DatabaseService m_database;
    Query m_query; // of the pages on show
    Query m_loadQuery; // of the page being loaded
    std::vector<std::unique_ptr<Page>> m_pages; // newest first
    // Until its first result: the page being loaded; it replaces the pages on show when it
    // is the first of another query.
    std::unique_ptr<Page> m_pending;
    bool m_loading = false;
    bool m_replacing = false;
    quint64 m_generation = 0;
    QList<AppointmentModel> m_appointments;
    qint64 m_remaining = 0; // of the query's status, before the oldest page
    qint64 m_periodCount = -1;
    bool m_recounting = false;
    bool m_recountAgain = false;
    // Appointments booked since the period opened: one may land before the oldest page, where
    // no page sees it, and still count.
    Subscription m_newcomers;
};
