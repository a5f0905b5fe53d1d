/*
 * Fills a combo box with a shared list of half-hour times and passes on the user's pick as
 * chosen().
 */
#include "screens/salon/time_dropdown.h"

TimeDropdown::TimeDropdown(QWidget *parent) : QComboBox(parent)
{
    addItems(times());
    setMaxVisibleItems(10);
    connect(this, &QComboBox::textActivated, this, [this](const QString &time) {
        if (!time.isEmpty())
            Q_EMIT chosen(time);
    });
}

const QStringList &TimeDropdown::times()
{
    static const QStringList list = [] {
        QStringList result;
        for (int hour = 6; hour <= 23; ++hour) {
            for (int minute : {0, 30})
                result.append(
                    QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0')));
        }
        return result;
    }();
    return list;
}

void TimeDropdown::setValue(const QString &value)
{
    // indexOf() gives -1 for an unlisted time and qMax() raises it to 0, so "08:15" selects
    // "06:00".
    setCurrentIndex(qMax(0, times().indexOf(value)));
}
