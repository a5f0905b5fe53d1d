#pragma once

#include "models/appointment_model.h"
#include "services/appointment_pages.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <algorithm>

// The appointments of the chosen period, narrowed by status and search text, newest first.
// The period is read a page at a time as the view scrolls (the status filter is part of the
// query, the search is applied to the pages read); a change of a loaded appointment updates
// its row in place, so the view keeps its scroll position and selection.
class AppointmentsListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { AppointmentRole = Qt::UserRole + 1, PhoneRole, CurrencyRole };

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
    const AppointmentModel &appointmentAt(int row) const { return m_source.at(m_rows.at(row)); }
    AppointmentPages *pages() const { return m_pages; }

    // The indexes of `appointments` that pass the filter and the search, newest first.
    static QList<qsizetype> applyFilter(const QList<AppointmentModel> &appointments, const QString &status,
                                        const QString &searchText);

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
    void refilter(bool sameList);
    void updateRows(const QList<qsizetype> &rows);
    void lookUpPhone(const QString &clientId) const;
    void phoneFound(const QString &clientId, const QString &phone);

    AppointmentPages *m_pages;
    QString m_salonId;
    QDateTime m_start;
    QDateTime m_end;
    QList<AppointmentModel> m_source;
    QList<qsizetype> m_rows; // into m_source; -1 for a row about to go
    QStringList m_ids; // of the rows, in their order
    QString m_status = QStringLiteral("all");
    QString m_search;
    QString m_currency = QStringLiteral("MAD");
    // Client phones from the clients' profiles, for rows whose appointment carries none.
    QHash<QString, QString> m_phones;
    mutable QSet<QString> m_phoneLookups;
};
