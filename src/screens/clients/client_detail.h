#pragma once

#include "models/client_summary_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <utility>

class QWidget;

// The figures of one client as they were when the detail opened: visits, total spent, average
// basket, first and last visits, and the five services used most.
class ClientDetail : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 420;
    static constexpr int kShownServices = 5;

    ClientDetail(const ClientSummaryModel &summary, const QString &currency, QWidget *parent = nullptr);

    // The counts above 0, largest first; equal counts keep their stored order.
    static QList<std::pair<QString, qint64>> usedServices(const ClientSummaryModel &summary);
    // totalSpent over visitCount, 0 without a visit.
    static double averageBasket(const ClientSummaryModel &summary);
};

// Opens the detail over the window of `context`; it closes with its button or a click outside.
void showClientDetail(QWidget *context, const ClientSummaryModel &summary, const QString &currency);
