#pragma once

#include "utils/statistics_figures.h"

#include <QFrame>

#include <optional>

class QLabel;

// This month's revenue against the previous month's: "N/A" in grey without a change, else a
// green pill with a rising trend or a red one with a falling trend.
class ChangeIndicator : public QFrame
{
    Q_OBJECT
public:
    explicit ChangeIndicator(QWidget *parent = nullptr);

    void setChange(const std::optional<StatisticsFigures::Change> &change);
    QString text() const;

private:
    QLabel *m_icon;
    QLabel *m_text;
};
