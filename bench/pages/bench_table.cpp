/*
 * Collects the "@step" lines that bench runs print for two salons, and prints them as one Markdown
 * table judged against fixed goals. addRun() parses one run's output into samples per step and
 * salon, along with that run's memory totals; print() reduces them to medians, so several runs can
 * be added before it is called. Index 0 is the baseline salon, and index 1 is the one held to the
 * goals.
 */
#include "bench_table.h"

#include "common/sample_figures.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr double kPaintedMs = 150;
constexpr double kKeystrokeMs = 100;
constexpr double kRatio = 2;
constexpr double kFreezeMs = 50;
constexpr double kMemoryMb = 150;
constexpr double kKeptMb = 20;
// This name and the next are compared whole with the step names in the output, so a renamed step
// must be renamed here too.
const QString kBeforeStatistics = QStringLiteral("open the chat of 500 messages");
const QString kLeftStatistics = QStringLiteral("open settings");

struct Goal
{
    double ms; // 0: none of its own
    bool ratio;
    const char *text;
};

// Signing in waits for the password's hashing, which no salon size changes.
Goal goalOf(const QString &step)
{
    // Tested first, and with ms at 0, so that sign-in is held to the ratio and freeze goals alone.
    // The texts repeat the constants' values and must change with them.
    if (step.startsWith(QLatin1String("sign-in")))
        return {0, true, "<=2x, freeze <50"};
    if (step.contains(QLatin1String("keystroke")))
        return {kKeystrokeMs, false, "<=100 ms, freeze <50"};
    return {kPaintedMs, true, "<=150 ms, <=2x, freeze <50"};
}

int countOver(const QList<double> &samples, double limit)
{
    return int(std::count_if(samples.begin(), samples.end(), [limit](double value) { return value > limit; }));
}

} // namespace

// Adds the step on first sight, so the table keeps the order in which steps were first reported.
// The reference points into the list and may dangle once a later call appends.
BenchTable::Step &BenchTable::step(const QString &name)
{
    for (Step &s : m_steps) {
        if (s.name == name)
            return s;
    }
    m_steps.append(Step{name, {}, {}, {}});
    return m_steps.last();
}

const BenchTable::Step *BenchTable::find(const QString &name) const
{
    for (const Step &s : m_steps) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

bool BenchTable::addRun(int salon, const QByteArray &output)
{
    double highest = 0;
    double before = 0;
    double left = 0;
    for (const QByteArray &line : output.split('\n')) {
        if (!line.startsWith("@step\t"))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        // The marker, name, milliseconds, longest freeze and megabytes make five fields; a line
        // with any other count ends the run with false, before its memory totals are added.
        if (fields.size() != 5)
            return false;
        const QString name = QString::fromUtf8(fields[1]);
        Step &s = step(name);
        s.ms[salon].append(fields[2].toDouble());
        s.freezeMs[salon].append(fields[3].toDouble());
        const double megabytes = fields[4].toDouble();
        s.megabytes[salon].append(megabytes);
        highest = std::max(highest, megabytes);
        if (name == kBeforeStatistics)
            before = megabytes;
        if (name == kLeftStatistics)
            left = megabytes;
    }
    m_highestMegabytes[salon].append(highest);
    // Signed: 120 MB at the chat and 135 MB at settings give +15, within the 20 MB goal.
    m_keptByStatistics[salon].append(left - before);
    return highest > 0;
}

void BenchTable::print(const char *const labels[kSalons]) const
{
    std::printf("| step | %s ms | %s ms | ratio | %s freeze ms | %s freeze ms | %s runs frozen >50 ms | %s MB | %s MB "
                "| goal at %s | met |\n",
                labels[0], labels[1], labels[0], labels[1], labels[1], labels[0], labels[1], labels[1]);
    std::printf("|---|--:|--:|--:|--:|--:|--:|--:|--:|---|---|\n");
    for (const Step &s : m_steps) {
        const double small = median(s.ms[0]);
        const double large = median(s.ms[1]);
        // Avoids dividing by zero when the baseline has no time, since median() gives 0 for an
        // empty list.
        const double ratio = small > 0 ? large / small : 0;
        const double freeze = median(s.freezeMs[1]);
        const Goal goal = goalOf(s.name);
        // Every goal that applies must hold: 60 ms against 130 ms is under 150 ms but fails at
        // 2.17x.
        const bool met = (goal.ms == 0 || large <= goal.ms) && (!goal.ratio || ratio <= kRatio) && freeze < kFreezeMs;
        std::printf("| %s | %.1f | %.1f | %.2fx | %.1f | %.1f | %d of %lld | %.0f | %.0f | %s | %s |\n",
                    qPrintable(s.name), small, large, ratio, median(s.freezeMs[0]), freeze,
                    countOver(s.freezeMs[1], kFreezeMs), qlonglong(s.freezeMs[1].size()), median(s.megabytes[0]),
                    median(s.megabytes[1]), goal.text, met ? "yes" : "no");
    }
    const double highest[kSalons] = {median(m_highestMegabytes[0]), median(m_highestMegabytes[1])};
    const double kept[kSalons] = {median(m_keptByStatistics[0]), median(m_keptByStatistics[1])};
    // Only the second salon's figure decides the verdict here and in the row below.
    std::printf("| memory, the highest after any step | | | | | | | %.0f | %.0f | <=150 MB | %s |\n", highest[0],
                highest[1], highest[1] <= kMemoryMb ? "yes" : "no");
    std::printf("| memory kept after leaving statistics (settings page against the chat's figure) | | | | | | | %+.0f "
                "| %+.0f | <=20 MB | %s |\n",
                kept[0], kept[1], kept[1] <= kKeptMb ? "yes" : "no");
}
