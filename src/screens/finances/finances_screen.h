#pragma once

#include "models/charge_model.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class ChargeListModel;
class ChargeListView;
class QLabel;
class QPushButton;
class QToolButton;
class StatCard;
class WriteGuard;

namespace state {
class Container;
}
namespace ui {
class Card;
class ProgressRing;
} // namespace ui

// Page 7: one calendar month at a time, its revenue (completed appointments), its charges and
// the net result, the month's charges with a delete button each, and a dialog to add one.
// The figures are read when a month is shown and after each change made here; no live query.
class FinancesScreen : public QWidget
{
    Q_OBJECT
public:
    explicit FinancesScreen(state::Container &container, QWidget *parent = nullptr);

    int shownMonth() const { return m_month; }
    int shownYear() const { return m_year; }

private:
    // Starts a load of the shown month once the salon is known and none was asked for it.
    void requestLoad();
    void loadData(const QString &salonId);
    void prevMonth();
    void nextMonth();
    void showAddCharge();
    void deleteCharge(const QString &chargeId);
    void refresh();
    QString currency() const;

    std::optional<QString> m_knownSalonId; // of the salon as last received
    QString m_currency = QStringLiteral("MAD");
    int m_month;
    int m_year;
    std::optional<double> m_revenue;
    QList<ChargeModel> m_charges;
    bool m_loading = true;
    std::optional<QString> m_loadError;
    std::optional<QString> m_salonId; // of the last load
    bool m_requested = false;
    // Each load takes the next number; an answer is kept only when it is the latest load's.
    quint64 m_loadSerial = 0;

    QLabel *m_title;
    QToolButton *m_prevButton;
    QToolButton *m_nextButton;
    QLabel *m_monthLabel;
    ui::ProgressRing *m_ring;
    QLabel *m_errorLabel;
    QWidget *m_content;
    StatCard *m_revenueCard;
    StatCard *m_chargesCard;
    StatCard *m_netCard;
    QLabel *m_chargesTitle;
    QPushButton *m_addButton;
    ui::Card *m_listBox;
    QLabel *m_noCharges;
    ChargeListView *m_list;
    ChargeListModel *m_model;
    WriteGuard *m_deleteGuard;
};
