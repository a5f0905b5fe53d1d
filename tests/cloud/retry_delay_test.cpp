#include "platform/cloud/retry_delay.h"

#include <QTest>

using cloud::RetryDelay;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(std::chrono::milliseconds)

// The waits between attempts: growing from about the first to about the longest, each drawn
// within half of its base either side, and short again after a reset.
class RetryDelayTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void waitsStayWithinTheirBounds_data()
    {
        QTest::addColumn<std::chrono::milliseconds>("first");
        QTest::addColumn<std::chrono::milliseconds>("longest");
        QTest::newRow("transaction attempts") << RetryDelay::kFirst << RetryDelay::kLongest;
        QTest::newRow("listening again") << 1000ms << 2000ms;
        QTest::newRow("a longest below the first") << 500ms << 100ms;
    }

    void waitsStayWithinTheirBounds()
    {
        QFETCH(std::chrono::milliseconds, first);
        QFETCH(std::chrono::milliseconds, longest);
        const auto ceiling = std::max(first, longest);
        for (int round = 0; round < 50; ++round) {
            RetryDelay delay(first, longest);
            double base = double(first.count());
            for (int attempt = 0; attempt < 20; ++attempt) {
                const qint64 wait = delay.next().count();
                QVERIFY2(wait >= qint64(base / 2) && wait <= qint64(base * 1.5) + 1,
                         qPrintable(QStringLiteral("wait %1 of base %2").arg(wait).arg(base)));
                base = std::min(base * RetryDelay::kGrowth, double(ceiling.count()));
            }
            delay.reset();
            const qint64 again = delay.next().count();
            QVERIFY(again >= first.count() / 2 && again <= first.count() * 3 / 2);
        }
    }

    // Drawn at random: many clients that failed together do not all come back at once.
    void waitsAreSpread()
    {
        QSet<qint64> waits;
        for (int i = 0; i < 20; ++i)
            waits.insert(RetryDelay(1000ms, 2000ms).next().count());
        QVERIFY(waits.size() > 10);
    }
};

QTEST_GUILESS_MAIN(RetryDelayTest)
#include "retry_delay_test.moc"
