#pragma once

#include "utils/statistics_figures.h"

#include <QColor>
#include <QString>

#include <optional>

class QWidget;

// The small views of the statistics page, built afresh from the figures of each computation.
namespace statistics_views {

// The height of a row of the list dialog.
constexpr int kDialogRowHeight = 56;

// A month of the comparison: a coloured bar, the label, the amount and the count.
QWidget *compareRow(const QString &objectName, const QString &label, const QString &amount, const QString &count,
                    const QColor &barColor);
// "N/A" in grey without a change; else a green or red pill with its trend.
QWidget *changeIndicator(const std::optional<StatisticsFigures::Change> &change);
QWidget *deliveryBadge(const QString &objectName, const QString &icon, const QString &label, qint64 count);
// A shop tile: the label over its number; tinted when `highlight` is valid.
QWidget *shopTile(const QString &objectName, const QString &label, const QString &value,
                  const std::optional<QColor> &highlight);

// The first character of the name in upper case, "?" for an empty name, on a round tint.
QWidget *letterAvatar(const QString &name, QWidget *parent);

// A client's name as shown: "Client" when none is known.
QString clientName(const StatisticsFigures::ClientRow &row);
QString visitsText(qint64 visits);
QString soldText(qint64 quantity);
QString newClientsText(qint64 count);
// The count, a space and "RDV".
QString appointmentsText(qint64 count);

// The rows of the ranked lists. `rank` is the row's index for a dialog row, which starts with
// the rank; nothing on the card. `largest` is the first row's value, which the card's bar
// compares the row with.
QWidget *serviceRow(const StatisticsFigures::ServiceRow &row, const QString &currency, std::optional<int> rank,
                    qint64 largest);
QWidget *newClientRow(const StatisticsFigures::ClientRow &row);
QWidget *topClientRow(const StatisticsFigures::ClientRow &row, const QString &currency, std::optional<int> rank);
QWidget *recurringClientRow(const StatisticsFigures::ClientRow &row, const QString &currency, std::optional<int> rank);
QWidget *memberRow(const StatisticsFigures::MemberRow &row, const QString &currency, std::optional<int> rank,
                   double largest);
QWidget *productRow(const StatisticsFigures::ProductRow &row, const QString &currency, std::optional<int> rank,
                    qint64 largest);

} // namespace statistics_views
