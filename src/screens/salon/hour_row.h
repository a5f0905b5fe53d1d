#pragma once

#include "platform/cloud/value.h"

#include <QWidget>

class QLabel;

// One day of the opening-hours card: the day's label, then its hours or "Fermé".
class HourRow : public QWidget
{
    Q_OBJECT
public:
    explicit HourRow(const QString &dayKey, QWidget *parent = nullptr);

    // `storedDay` is the day's value in the salon's hours, null when there is none.
    void setDay(const QString &label, const cloud::Value &storedDay);
    QString hoursText() const;
    int dayTextWidth() const;
    void setDayWidth(int width);

private:
    QLabel *m_day;
    QLabel *m_hours;
};
