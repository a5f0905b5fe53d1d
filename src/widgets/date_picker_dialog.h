#pragma once

#include <QCoro/QCoroTask>
#include <QDate>
#include <QLocale>
#include <QWidget>

#include <functional>
#include <optional>

class QCalendarWidget;
class QPushButton;

// What a date picker offers: the days between two bounds (both included) for which
// `selectable` holds, in the given locale's names, starting on `initial`.
struct DatePickerRequest
{
    QDate initial;
    QDate first;
    QDate last;
    QLocale locale;
    std::function<bool(const QDate &)> selectable; // empty: every day
};

// A month calendar with "Annuler" and "OK". Days that cannot be chosen are greyed and do not
// take the selection.
class DatePickerDialog : public QWidget
{
    Q_OBJECT
public:
    explicit DatePickerDialog(DatePickerRequest request, QWidget *parent = nullptr);

    QDate selectedDate() const;
    QCalendarWidget *calendar() const { return m_calendar; }
    bool isSelectable(const QDate &date) const;

private:
    void select(const QDate &date);

    DatePickerRequest m_request;
    QCalendarWidget *m_calendar;
    QPushButton *m_ok;
    QDate m_selected;
};

// Completes with the chosen day, or nothing when the picker is cancelled or closed.
QCoro::Task<std::optional<QDate>> showDatePicker(QWidget *context, DatePickerRequest request);
