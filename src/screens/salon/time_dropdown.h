#pragma once

#include <QComboBox>
#include <QStringList>

// A choice of one time on the half hour, 06:00 to 23:30. Only the owner's choice is
// reported: showing a value never calls back, so a stored time that is not on the list
// (08:15) shows as the first one and stays as stored until the owner picks another.
class TimeDropdown : public QComboBox
{
    Q_OBJECT
public:
    explicit TimeDropdown(QWidget *parent = nullptr);

    // The choosable times, built once and shared by every dropdown.
    static const QStringList &times();

    void setValue(const QString &value);

Q_SIGNALS:
    void chosen(const QString &time);
};
