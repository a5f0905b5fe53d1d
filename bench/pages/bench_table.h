#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The figures of every run of both salons, printed as one table of medians: each step at the
// small salon and at the large one, their ratio, and the goal with whether the large one meets it.
class BenchTable
{
public:
    static constexpr int kSalons = 2; // 0: the small salon, 1: the large one

    // The "@step" lines of one run of `salon`; false when a line cannot be read.
    bool addRun(int salon, const QByteArray &output);
    void print(const char *const labels[kSalons]) const;

private:
    struct Step
    {
        QString name;
        QList<double> ms[kSalons];
        QList<double> freezeMs[kSalons];
        QList<double> megabytes[kSalons];
    };

    Step &step(const QString &name);
    const Step *find(const QString &name) const;

    QList<Step> m_steps; // in the order of the runs
    QList<double> m_highestMegabytes[kSalons]; // each run's highest figure after a step
    QList<double> m_keptByStatistics[kSalons]; // each run's growth from before statistics to after leaving it
};
