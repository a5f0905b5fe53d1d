#pragma once

#include "models/appointment_model.h"
#include "screens/appointments/period_rows.h"
#include "services/appointment_pages.h"
#include "services/period_appointments.h"
#include "widgets/appointment_tile.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <algorithm>
#include <optional>

// The appointments of the chosen period, narrowed by status and search text, newest first.
// The period is read a page at a time as the view scrolls (the status filter is part of the
// query); a change of a loaded appointment updates its row in place, so the view keeps its
// scroll position and selection. A search needs the whole period: the period is also read
// once in the background as soon as its first page is in (or a search is typed), so that a
// search looks in memory without the first page waiting behind that read, and what
// lies before the loaded pages is searched in that read. Such a row is read again by its id
// when the view first draws it.
class AppointmentsListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // The appointment tile's, which paints the rows; an appointment still being read has none.
    enum Role {
        AppointmentRole = AppointmentTile::AppointmentRole,
        PhoneRole = AppointmentTile::PhoneRole,
        CurrencyRole = AppointmentTile::CurrencyRole
    };

    explicit AppointmentsListModel(QObject *parent = nullptr);

    // The salon's appointments of [start, end); the rows on show stay until the new ones arrive.
    void setPeriod(const QString &salonId, const QDateTime &start, const QDateTime &end);
    // "all", "upcoming", "completed" or "cancelled".
    void setStatusFilter(const QString &status);
    void setSearchText(const QString &text);
    void setCurrency(const QString &currency);

    // The period's appointments, whatever the filters; 0 until counted.
    qint64 totalCount() const { return std::max<qint64>(0, m_pages->periodCount()); }
    // Counts the period again, for writes that no loaded page sees.
    void recount() { m_pages->recount(); }
    // Nothing while a row found by a search before the loaded pages is being read; asks for
    // that read.
    std::optional<AppointmentModel> appointmentAt(int row) const;
    AppointmentPages *pages() const { return m_pages; }
    // The read of the whole period is under way.
    bool isReadingPeriod() const { return bool(m_periodStop); }
    // There is a search, and it waits for the read of the whole period to show its rows.
    bool isSearchWaiting() const { return isSearching() && isReadingPeriod(); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

Q_SIGNALS:
    // Rows of the period were received (the first time, or again after a change).
    void received();
    void totalCountChanged();
    void failed(const QString &message);

private:
    void openQuery();
    void pagesChanged(bool sameList);
    bool isSearching() const { return !m_search.trimmed().isEmpty(); }
    // Into the pages' appointments, then the period read's ones before the pages; nothing for
    // one of the latter not read yet.
    const AppointmentModel *sourceAt(qsizetype index) const;
    // The same, and asks for the read of one not read yet.
    const AppointmentModel *shownAt(qsizetype index) const;
    QString idAt(qsizetype index) const;
    void placeOlder();
    void readPeriod();
    void dropPeriod();
    void periodRead();
    void readOlder(const QString &id) const;
    void readQueuedOlder();
    QList<qsizetype> filteredRows() const;
    void refilter(bool sameList);
    void updateRows(const QList<qsizetype> &rows);
    void lookUpPhone(const QString &clientId) const;
    void phoneFound(const QString &clientId, const QString &phone);

    AppointmentPages *m_pages;
    QString m_salonId;
    QDateTime m_start;
    QDateTime m_end;
    QList<AppointmentModel> m_source; // the pages'
    // The read of the whole period, newest first, and the first of them before the pages.
    PeriodRows m_older;
    qsizetype m_olderFrom = 0;
    PeriodAppointments::Stop m_periodStop; // while the read goes on
    bool m_periodRead = false;
    // The period read's appointments on show, read again by id, and those asked for.
    QHash<QString, AppointmentModel> m_olderShown;
    mutable QSet<QString> m_olderAsked;
    mutable QStringList m_olderQueue;
    QList<qsizetype> m_rows; // into the source (see sourceAt); -1 for a row about to go
    QStringList m_ids; // of the rows, in their order
    QString m_status = QStringLiteral("all");
    QString m_search;
    QString m_currency = QStringLiteral("MAD");
    // Client phones from the clients' profiles, for rows whose appointment carries none.
    QHash<QString, QString> m_phones;
    mutable QSet<QString> m_phoneLookups;
};
