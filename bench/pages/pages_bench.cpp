// Every page of the main window on two salons, a large one and the same divided by 100, each
// seeded in a store file of its own. Each run is a process of its own that signs in and takes
// every step once (page_steps.cpp), the two salons alternating; the table gives the medians.
//
// Usage: bench_pages [runs] (10 by default), with QT_QPA_PLATFORM=offscreen.

#include "bench_table.h"
#include "page_steps.h"
#include "salon_seed.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kDefaultRuns = 10;
constexpr int kRunTimeoutMs = 300'000;

const SalonSize kSalons[BenchTable::kSalons] = {
    {"1k", 1'000, 100, 4, 20, 50, 50, 500},
    {"100k", 100'000, 10'000, 50, 2'000, 5'000, 5'000, 500},
};

// One run of the application on `file`, in a process of its own with its own preferences.
QByteArray runOnce(const QTemporaryDir &dir, const QString &file, const SeededSalon &salon)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), file, salon.email, salon.password});
    if (!child.waitForFinished(kRunTimeoutMs) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        // The toolkit's warnings go unseen unless the run fails.
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return {};
    }
    return child.readAllStandardOutput();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--run") == 0) {
        return runSteps(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        QString::fromLocal8Bit(argv[4]));
    }
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    QString files[BenchTable::kSalons];
    SeededSalon seeded[BenchTable::kSalons];
    for (int salon = 0; salon < BenchTable::kSalons; ++salon) {
        files[salon] = dir.filePath(QStringLiteral("%1.sqlite").arg(QString::fromLatin1(kSalons[salon].label)));
        seeded[salon] = seedSalon(files[salon], kSalons[salon]);
        std::printf("seeded %s: %lld documents in %.1f s\n", kSalons[salon].label, qlonglong(seeded[salon].documents),
                    seeded[salon].seconds);
        std::fflush(stdout);
        // Unmeasured: the store indexes each field at the first query on it, as after an import.
        if (runOnce(dir, files[salon], seeded[salon]).isEmpty()) {
            std::fprintf(stderr, "the first run of %s failed\n", kSalons[salon].label);
            return 1;
        }
    }

    BenchTable table;
    for (int run = 0; run < runs; ++run) {
        for (int turn = 0; turn < BenchTable::kSalons; ++turn) {
            // Which salon goes first alternates too.
            const int salon = (run + turn) % BenchTable::kSalons;
            if (!table.addRun(salon, runOnce(dir, files[salon], seeded[salon]))) {
                std::fprintf(stderr, "run %d of %s failed\n", run + 1, kSalons[salon].label);
                return 1;
            }
        }
        std::fprintf(stderr, "run %d of %d done\n", run + 1, runs);
    }
    const char *labels[BenchTable::kSalons] = {kSalons[0].label, kSalons[1].label};
    std::printf("\nMedians of %d runs of each salon, interleaved; times from the click or key to the last painted "
                "frame, freezes the longest gap of a 5 ms timer meanwhile, memory resident after the step.\n\n",
                runs);
    table.print(labels);
    return 0;
}
