#pragma once

#include "models/appointment_model.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// The appointments of the chosen period, narrowed by status and search text, newest first.
// The rows refer into the period's list, which is shared with the cell that delivered it; a
// new list of the same period updates the rows in place, so the view keeps its scroll
// position and selection.
class AppointmentsListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { AppointmentRole = Qt::UserRole + 1, PhoneRole, CurrencyRole };

    explicit AppointmentsListModel(QObject *parent = nullptr);

    void setAppointments(const QList<AppointmentModel> &appointments);
    // "all", "upcoming", "completed" or "cancelled".
    void setStatusFilter(const QString &status);
    void setSearchText(const QString &text);
    void setCurrency(const QString &currency);

    qsizetype totalCount() const { return m_source.size(); }
    const AppointmentModel &appointmentAt(int row) const { return m_source.at(m_rows.at(row)); }

    // The indexes of `appointments` that pass the filter and the search, newest first.
    static QList<qsizetype> applyFilter(const QList<AppointmentModel> &appointments, const QString &status,
                                        const QString &searchText);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void refilter(bool sameList);
    void updateRows(const QList<qsizetype> &rows);
    void lookUpPhone(const QString &clientId) const;
    void phoneFound(const QString &clientId, const QString &phone);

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
