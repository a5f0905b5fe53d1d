#pragma once

#include "utils/statistics_figures.h"

#include <QString>

class QWidget;
class StatisticsRow;

// The texts and the rows of the statistics page's ranked lists. A row is made for its card
// (with a bar, compared with the list's first row) or for the list dialog (with its rank).
namespace statistics_views {

// The height of a row of the list dialog.
constexpr int kDialogRowHeight = 56;

// A client's name as shown: "Client" when none is known.
QString clientName(const StatisticsFigures::ClientRow &row);
QString visitsText(qint64 visits);
QString soldText(qint64 quantity);
QString newClientsText(qint64 count);
// The count, a space and "RDV".
QString appointmentsText(qint64 count);

StatisticsRow *makeServiceRow(bool inDialog, QWidget *parent = nullptr);
void fillServiceRow(StatisticsRow *row, const StatisticsFigures::ServiceRow &service, const QString &currency,
                    qint64 largest);
StatisticsRow *makeNewClientRow(QWidget *parent = nullptr);
void fillNewClientRow(StatisticsRow *row, const StatisticsFigures::ClientRow &client);
StatisticsRow *makeTopClientRow(bool inDialog, QWidget *parent = nullptr);
void fillTopClientRow(StatisticsRow *row, const StatisticsFigures::ClientRow &client, const QString &currency);
StatisticsRow *makeRecurringClientRow(bool inDialog, QWidget *parent = nullptr);
void fillRecurringClientRow(StatisticsRow *row, const StatisticsFigures::ClientRow &client, const QString &currency);
StatisticsRow *makeMemberRow(bool inDialog, QWidget *parent = nullptr);
void fillMemberRow(StatisticsRow *row, const StatisticsFigures::MemberRow &member, const QString &currency,
                   double largest);
StatisticsRow *makeProductRow(bool inDialog, QWidget *parent = nullptr);
void fillProductRow(StatisticsRow *row, const StatisticsFigures::ProductRow &product, const QString &currency,
                    qint64 largest);

} // namespace statistics_views
