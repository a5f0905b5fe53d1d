/*
 * Tests the state container with Qt Test: each test builds its own providers and Container, drives
 * them through set, invalidate, a FakeSource stream or a Deferred, and then compares reads,
 * listener logs and build counters. A slot whose name ends in _data fills a table, and the slot of
 * the same name without the suffix runs once per row and fetches the columns by name. Builders and
 * listeners capture test locals by reference, so those locals must stay alive as long as a cell
 * can still be computed or notified. Subscriptions are held in named variables because the cells'
 * lifetime is part of what is tested, and settle() has to run before a test can see an
 * auto-dispose cell dropped.
 */
#include "platform/state/cells.h"
#include "platform/state/error_text.h"
#include "state/deferred.h"
#include "state/fake_source.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

using namespace state;

namespace {

// Lets the deferred drops of auto-dispose cells happen.
void settle()
{
    // The second pass handles whatever is still queued after the first, which gives a drop that
    // leads to another drop, as with a cell behind a dependent, the chance to finish too.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Folds a value into one short text so that tests can compare it in a single line. The text does
// not tell a reload from settled data: a cell that loads again but still has the value 1 gives
// "data:1", so tests that care also check isLoading().
QString describe(const AsyncValue<int> &value)
{
    return value.when([](int v) { return QStringLiteral("data:%1").arg(v); },
                      [](std::exception_ptr) { return QStringLiteral("error"); },
                      [] { return QStringLiteral("loading"); });
}

// Family key made of two parts. It needs both the equality here and the qHash below, and they use
// the same fields, so equal keys have equal hashes.
struct SalonKey
{
    QString salonId;
    int year = 0;
    bool operator==(const SalonKey &other) const = default;
};

// Sits in the same namespace as SalonKey so that argument-dependent lookup finds it from inside
// the container code. A field added to the key should be mixed in here as well, or keys that
// differ only in that field would share a hash.
size_t qHash(const SalonKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.salonId, key.year);
}

// Smallest possible state holder. Changes go through setState, which is how
// stateHolderGivesStateAndHolder expects the container to hear of them.
class Counter : public StateNotifier<int>
{
public:
    explicit Counter(int start) : StateNotifier<int>(start) {}
    void increment() { setState(state() + 1); }
    void reset() { setState(0); }
};

} // namespace

// Qt Test finds the tests through the meta-object, so a new test must be declared among these
// private slots to be run, and its table function must carry the same name plus _data.
class StateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chainOfThreeDerivedCells_data();
    void chainOfThreeDerivedCells();
    void diamondSeesOneConsistentPropagation();
    void disposeOnLastUnwatch_data();
    void disposeOnLastUnwatch();
    void listeningAgainInTheSameTurnKeepsTheCell();
    void streamReopenedByUpstreamChange_data();
    void streamReopenedByUpstreamChange();
    void upstreamReloadKeepsDownstreamOpen();
    void autoDisposeStreamClosedWhenUnwatched();
    void futureIgnoresStaleResult_data();
    void futureIgnoresStaleResult();
    void familyFutureKeepsItsKeyAcrossAwait();
    void futureFinishedAtOnceIsOneChange();
    void asyncValueKeepsPreviousResult_data();
    void asyncValueKeepsPreviousResult();
    void settableSurvivesUnrelatedInvalidation_data();
    void settableSurvivesUnrelatedInvalidation();
    void familyCellsAreIndependent_data();
    void familyCellsAreIndependent();
    void listenStopsWithItsContext_data();
    void listenStopsWithItsContext();
    void providerFailureReachesReadersAndDependents();
    void stateHolderGivesStateAndHolder();
    void containerEndDropsEveryCell();
    void cycleBecomesAFailure();
    void listenerMayChangeCellsWhileNotified();
    void failingListenerLeavesTheOthersNotified_data();
    void failingListenerLeavesTheOthersNotified();
    void builderListeningEndsWithItsComputation();
    void afterNotificationsWaitsForTheWholeChange();
};

// The leaf is (root / 2 + 1) * 10 with integer division, so the start value 0 gives 10 and 4 gives
// 30. leafBuilds counts the first computation too, while notifications counts only changes after
// listening began.
void StateTest::chainOfThreeDerivedCells_data()
{
    QTest::addColumn<QList<int>>("rootValues");
    QTest::addColumn<int>("leaf");
    QTest::addColumn<int>("leafBuilds");
    QTest::addColumn<int>("notifications");

    QTest::newRow("one change") << QList<int>{4} << 30 << 2 << 1;
    QTest::newRow("two changes") << QList<int>{4, 6} << 40 << 3 << 2;
    QTest::newRow("same value again") << QList<int>{0} << 10 << 1 << 0;
    // 1 / 2 is 0 in integer division, so the first derived cell keeps its value and nothing below
    // it may be rebuilt: the leaf stays at 10 with its one initial build.
    QTest::newRow("change absorbed by the first cell") << QList<int>{1} << 10 << 1 << 0;
    // The leaf goes 10, 30, 10: two changes and three builds, although it ends where it started.
    QTest::newRow("back and forth") << QList<int>{4, 0} << 10 << 3 << 2;
}

void StateTest::chainOfThreeDerivedCells()
{
    QFETCH(QList<int>, rootValues);
    QFETCH(int, leaf);
    QFETCH(int, leafBuilds);
    QFETCH(int, notifications);

    int builds = 0;
    const StateProvider<int> root([](Ref &) { return 0; });
    const Provider<int> half([&](Ref &ref) { return ref.watch(root) / 2; });
    const Provider<int> plusOne([&](Ref &ref) { return ref.watch(half) + 1; });
    const Provider<int> tenTimes([&](Ref &ref) {
        // Counts runs of the leaf's builder, which is how the test tells a skipped recomputation
        // from one that merely gave the same result.
        ++builds;
        return ref.watch(plusOne) * 10;
    });

    Container container;
    QList<QPair<int, int>> seen;
    const auto subscription = container.listen(tenTimes, [&](const std::optional<int> &previous, int next) {
        // The -1 stands for a missing previous value; the leaf cannot produce it with the roots
        // used here.
        seen.append({previous.value_or(-1), next});
    });
    QCOMPARE(container.read(tenTimes), 10);

    for (int value : rootValues)
        container.set(root, value);

    QCOMPARE(container.read(tenTimes), leaf);
    QCOMPARE(builds, leafBuilds);
    QCOMPARE(seen.size(), notifications);
    // Rows that expect no notification leave the list empty, and last() must not be called on an
    // empty list.
    if (!seen.isEmpty())
        QCOMPARE(seen.last().second, leaf);
}

// One root feeds two arms of unequal length that meet in bottom. Each change of the root must
// reach bottom once, with both arms already up to date, or bottom would be built from a mix of old
// and new inputs.
void StateTest::diamondSeesOneConsistentPropagation()
{
    int builds = 0;
    QList<QPair<int, int>> inputs;
    const StateProvider<int> root([](Ref &) { return 0; });
    const Provider<int> left([&](Ref &ref) { return ref.watch(root) + 1; });
    const Provider<int> right([&](Ref &ref) { return ref.watch(root) * 2; });
    // The longer arm is deeper than any order of visits could hide.
    const Provider<int> step1([&](Ref &ref) { return ref.watch(right) + 0; });
    const Provider<int> step2([&](Ref &ref) { return ref.watch(step1) + 0; });
    const Provider<int> longer([&](Ref &ref) { return ref.watch(step2) + 0; });
    const Provider<int> bottom([&](Ref &ref) {
        ++builds;
        const int l = ref.watch(left);
        const int r = ref.watch(longer);
        // Records every pair the builder ever saw, not just the final one, so a short-lived
        // inconsistent pair is caught even if a later build corrects it.
        inputs.append({l, r});
        return l + r;
    });

    Container container;
    const auto subscription = container.listen(bottom, [](int) {});
    for (int value : {1, 2, 3})
        container.set(root, value);

    // One build for listening plus one for each of the three sets. A propagation that visited
    // bottom once per arm would give more.
    QCOMPARE(builds, 4);
    // left is root + 1 and the longer arm is root * 2, so a consistent pair satisfies r = (l - 1)
    // * 2. For root 1 that is (2, 2); a mixed pair such as (2, 0) would fail.
    for (const auto &[l, r] : inputs)
        QCOMPARE(r, (l - 1) * 2);
    QCOMPARE(container.read(bottom), 4 + 6);
}

// The builder gives 1 and the test sets 5, so the last column tells a rebuilt cell (1) from one
// that was kept (5).
void StateTest::disposeOnLastUnwatch_data()
{
    QTest::addColumn<bool>("autoDispose");
    QTest::addColumn<bool>("throughDependent");
    QTest::addColumn<int>("disposals");
    QTest::addColumn<int>("valueWhenWatchedAgain");

    QTest::newRow("auto-dispose cell listened to") << true << false << 1 << 1;
    QTest::newRow("kept cell listened to") << false << false << 0 << 5;
    QTest::newRow("auto-dispose cell behind an auto-dispose dependent") << true << true << 1 << 1;
    QTest::newRow("kept cell behind an auto-dispose dependent") << false << true << 0 << 5;
}

// The same steps run with the cell listened to directly or through a dependent that watches it.
// The dependent is auto-dispose in every row, so only the cell's own policy decides whether its
// value survives.
void StateTest::disposeOnLastUnwatch()
{
    QFETCH(bool, autoDispose);
    QFETCH(bool, throughDependent);
    QFETCH(int, disposals);
    QFETCH(int, valueWhenWatchedAgain);

    int disposed = 0;
    int dependentDisposed = 0;
    const StateProvider<int> cell(
        [&](Ref &ref) {
            // Registered by each run of the builder, so it counts ended computations. Setting a
            // value does not rerun this builder, which is why the count is still 0 after the set
            // below.
            ref.onDispose([&] { ++disposed; });
            return 1;
        },
        autoDispose ? Disposal::AutoDispose : Disposal::KeepAlive);
    const Provider<int> dependent(
        [&](Ref &ref) {
            ref.onDispose([&] { ++dependentDisposed; });
            return ref.watch(cell);
        },
        Disposal::AutoDispose);

    Container container;
    auto listenToTarget = [&] {
        return throughDependent ? container.listen(dependent, [](int) {}) : container.listen(cell, [](int) {});
    };

    auto subscription = listenToTarget();
    container.set(cell, 5);
    QCOMPARE(throughDependent ? container.read(dependent) : container.read(cell), 5);
    // Lets any pending drop happen while the subscription is alive, to show that a watched cell is
    // not dropped.
    settle();
    QCOMPARE(disposed, 0);

    // The dependent's computation also ended when the set made it recompute.
    const int dependentDisposedBefore = dependentDisposed;
    subscription.cancel();
    settle();
    QCOMPARE(disposed, disposals);
    // Taking the difference leaves out the disposal caused by the recomputation. In the rows that
    // listen to the cell directly, the dependent is never computed and the difference is 0.
    QCOMPARE(dependentDisposed - dependentDisposedBefore, throughDependent ? 1 : 0);

    // A dropped cell has to run its builder again and returns to 1; a kept one still holds the 5
    // that was set.
    subscription = listenToTarget();
    QCOMPARE(throughDependent ? container.read(dependent) : container.read(cell), valueWhenWatchedAgain);
}

// Cancelling the last listener only makes the cell eligible for a drop that comes later. A new
// listener that arrives before events are processed must find the same cell, so the value 7
// survives and the builder has run once.
void StateTest::listeningAgainInTheSameTurnKeepsTheCell()
{
    int builds = 0;
    const StateProvider<int> cell(
        [&](Ref &) {
            ++builds;
            return 1;
        },
        Disposal::AutoDispose);

    Container container;
    auto first = container.listen(cell, [](int) {});
    container.set(cell, 7);
    first.cancel();
    const auto second = container.listen(cell, [](int) {});
    // Runs the drop that the cancel may have scheduled; by now the cell has a listener again and
    // must stay.
    settle();

    QCOMPARE(container.read(cell), 7);
    QCOMPARE(builds, 1);
}

// What makes the value stream open again in a row. The table holds it as an int, and the test
// casts it back before its switch.
enum class Change { KeyEmitted, SameKeyEmitted, CellInvalidated };

void StateTest::streamReopenedByUpstreamChange_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QString>("reopenedKey");

    QTest::newRow("upstream gives a new key") << int(Change::KeyEmitted) << "b";
    QTest::newRow("upstream gives the same key again") << int(Change::SameKeyEmitted) << "a";
    QTest::newRow("the cell is invalidated") << int(Change::CellInvalidated) << "a";
}

// Whatever the cause, the old stream must be closed, a new one opened, the last value kept while
// loading, and late values of the old stream ignored.
void StateTest::streamReopenedByUpstreamChange()
{
    QFETCH(int, change);
    QFETCH(QString, reopenedKey);

    FakeSource<QString> keys;
    FakeSource<int> values;
    const StreamProvider<QString> keyCell([&](Ref &) { return keys.stream("keys"); });
    const StreamProvider<int> valueCell([&](Ref &ref) {
        const std::optional<QString> key = ref.watchValue(keyCell);
        // Before the first key arrives there is no value, so the cell opens the stream "none".
        // That is channel 0; the key "a" opens channel 1, and the change under test opens channel
        // 2.
        return values.stream(key.value_or("none"));
    });

    Container container;
    QList<AsyncValue<int>> states;
    const auto subscription = container.listen(valueCell, [&](const AsyncValue<int> &next) { states.append(next); });
    // The key has to come first: emitValue reaches only channels that are open under that name,
    // and "a" is opened by this emission.
    keys.emitValue("keys", "a");
    values.emitValue("a", 1);
    QCOMPARE(describe(container.read(valueCell)), "data:1");
    // Drops the entries for "none" and the first "a", so the log below holds only what the change
    // caused.
    values.log.clear();

    switch (Change(change)) {
    case Change::KeyEmitted: keys.emitValue("keys", "b"); break;
    case Change::SameKeyEmitted: keys.emitValue("keys", "a"); break;
    case Change::CellInvalidated: container.invalidate(valueCell); break;
    }

    // The order matters as well as the content: the old subscription ends before the new one
    // starts, so two are never open together.
    QCOMPARE(values.log, (QStringList{"close:a", "open:" + reopenedKey}));
    QCOMPARE(values.openCount(), 1);
    const AsyncValue<int> between = container.read(valueCell);
    // Loading and still having a value hold at the same time here, so a reader can go on showing 1
    // until the new stream delivers.
    QVERIFY(between.isLoading());
    QCOMPARE(between.value(), std::optional<int>(1));
    QCOMPARE(describe(between), "data:1");

    const qsizetype statesBefore = states.size();
    // Channel 1 is the closed "a" stream. In the rows that reopen "a", the name alone could not
    // tell it from its successor, so the index is used.
    values.emitLate(1, 99);
    QCOMPARE(states.size(), statesBefore);
    QVERIFY(container.read(valueCell).isLoading());

    values.emitValue(reopenedKey, 2);
    const AsyncValue<int> after = container.read(valueCell);
    QVERIFY(!after.isLoading());
    QCOMPARE(after.value(), std::optional<int>(2));
    QCOMPARE(describe(states.last()), "data:2");
    // Looks through every reported state, since a stale 99 could have shown up briefly and been
    // replaced by 2.
    for (const auto &state : states)
        QVERIFY(state.value() != std::optional<int>(99));
}

// The downstream cell watches only the value of the key cell. A reload keeps the value "a", so the
// downstream stream must stay open; it is replaced only when the key stream emits. Compare the row
// above where emitting the same key again does reopen it.
void StateTest::upstreamReloadKeepsDownstreamOpen()
{
    FakeSource<QString> keys;
    FakeSource<int> values;
    const StreamProvider<QString> keyCell([&](Ref &) { return keys.stream("keys"); });
    const StreamProvider<int> valueCell(
        [&](Ref &ref) { return values.stream(ref.watchValue(keyCell).value_or("none")); });

    Container container;
    const auto subscription = container.listen(valueCell, [](const AsyncValue<int> &) {});
    QCOMPARE(values.log, QStringList{"open:none"});
    keys.emitValue("keys", "a");
    values.emitValue("a", 1);
    values.log.clear();

    container.invalidate(keyCell);
    // The key cell is reloading with its old value still present, which is what shields the cell
    // below.
    QVERIFY(container.read(keyCell).isRefreshing());
    QVERIFY(values.log.isEmpty());
    QCOMPARE(describe(container.read(valueCell)), "data:1");

    keys.emitValue("keys", "b");
    QCOMPARE(values.log, (QStringList{"close:a", "open:b"}));
}

// The stream of an auto-dispose family cell must close once nobody listens, and its last value
// must go with it.
void StateTest::autoDisposeStreamClosedWhenUnwatched()
{
    FakeSource<int> values;
    const auto dayCell = StreamProvider<int>::family<QString>(
        [&](Ref &, const QString &day) { return values.stream(day); }, Disposal::AutoDispose);

    Container container;
    // Each call dayCell("monday") makes its own provider object; the container has to recognise
    // the cell by family and key.
    auto subscription = container.listen(dayCell("monday"), [](const AsyncValue<int> &) {});
    values.emitValue("monday", 3);
    subscription.cancel();
    settle();
    QCOMPARE(values.log, (QStringList{"open:monday", "close:monday"}));

    subscription = container.listen(dayCell("monday"), [](const AsyncValue<int> &) {});
    // The earlier value 3 is gone: a kept cell would read "data:3" here.
    QCOMPARE(describe(container.read(dayCell("monday"))), "loading");
}

void StateTest::futureIgnoresStaleResult_data()
{
    QTest::addColumn<bool>("staleFirst");

    QTest::newRow("stale result arrives first") << true;
    QTest::newRow("stale result arrives last") << false;
}

// Changing the key while a computation is suspended starts a second one. Only the result of the
// newer may be stored, in whichever order the two finish.
void StateTest::futureIgnoresStaleResult()
{
    QFETCH(bool, staleFirst);

    // Keeps the Deferred of every key, so the test can still finish the first computation after
    // the second has replaced it.
    std::map<int, std::shared_ptr<Deferred>> pending;
    const StateProvider<int> key([](Ref &) { return 1; });
    const FutureProvider<int> result([&](Ref &ref) -> QCoro::Task<int> {
        const int k = ref.watch(key);
        auto deferred = std::make_shared<Deferred>();
        pending[k] = deferred;
        const int value = co_await Deferred::wait(deferred);
        // Uses the Ref after the suspension, which for key 1 means after its computation has been
        // replaced, so the Ref must still be usable then. The factor 0 keeps the read from
        // changing the result.
        co_return value + ref.read(key) * 0;
    });

    Container container;
    QList<AsyncValue<int>> states;
    const auto subscription = container.listen(result, [&](const AsyncValue<int> &next) { states.append(next); });
    QCOMPARE(describe(container.read(result)), "loading");
    container.set(key, 2);
    // Both computations have reached their co_await: the set alone started the second one, without
    // a read in between.
    QCOMPARE(pending.size(), size_t(2));

    if (staleFirst) {
        pending[1]->resolve(10);
        // The stale 10 was delivered and dropped, so the cell still waits for the computation of
        // key 2.
        QCOMPARE(describe(container.read(result)), "loading");
        pending[2]->resolve(20);
    } else {
        pending[2]->resolve(20);
        pending[1]->resolve(10);
    }

    QCOMPARE(describe(container.read(result)), "data:20");
    for (const auto &state : states)
        QVERIFY(state.value() != std::optional<int>(10));
}

// A coroutine copies a reference parameter as a reference, not the object behind it. The key is
// used after the co_await, so it has to outlive the suspension, which the family must ensure.
void StateTest::familyFutureKeepsItsKeyAcrossAwait()
{
    std::map<QString, std::shared_ptr<Deferred>> pending;
    const auto revenue =
        FutureProvider<QString>::family<QString>([&](Ref &ref, const QString &salonId) -> QCoro::Task<QString> {
            auto deferred = std::make_shared<Deferred>();
            pending[salonId] = deferred;
            const int value = co_await Deferred::wait(deferred);
            co_return salonId + "=" + QString::number(value);
        });

    Container container;
    const auto first = container.listen(revenue("s1"), [](const AsyncValue<QString> &) {});
    const auto second = container.listen(revenue("s2"), [](const AsyncValue<QString> &) {});
    // Finished in the opposite order to the start, so a key mixed up between the two computations
    // would show in the texts.
    pending["s2"]->resolve(2);
    pending["s1"]->resolve(1);

    QCOMPARE(container.read(revenue("s1")).value(), std::optional<QString>("s1=1"));
    QCOMPARE(container.read(revenue("s2")).value(), std::optional<QString>("s2=2"));
}

// The coroutine never suspends, so its result is there at once. Listeners must get a single change
// from 2 to 8, with no loading state between.
void StateTest::futureFinishedAtOnceIsOneChange()
{
    const StateProvider<int> input([](Ref &) { return 1; });
    const FutureProvider<int> doubled([&](Ref &ref) -> QCoro::Task<int> { co_return ref.watch(input) * 2; });

    Container container;
    QStringList seen;
    const auto subscription = container.listen(doubled, [&](const AsyncValue<int> &next) { seen << describe(next); });
    QCOMPARE(describe(container.read(doubled)), "data:2");
    container.set(input, 4);

    QCOMPARE(seen, QStringList{"data:8"});
}

// Each row is a list of steps followed by the expected state. "shown" is what describe() gives,
// and "derived" is what a provider gets through watchValue: the value, "none" when there is none
// yet, or "raise" when the watch throws.
void StateTest::asyncValueKeepsPreviousResult_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("loading");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("derived");

    QTest::newRow("first load") << QStringList{} << true << ""
                                << ""
                                << "loading"
                                << "none";
    QTest::newRow("data") << QStringList{"emit:1"} << false << "1"
                          << ""
                          << "data:1"
                          << "1";
    // A value and an error are held together here: when() picks the error, while watchValue still
    // hands out the 1.
    QTest::newRow("failure after data keeps the value") << QStringList{"emit:1", "fail"} << false << "1"
                                                        << "boom"
                                                        << "error"
                                                        << "1";
    QTest::newRow("failure without data") << QStringList{"fail"} << false << ""
                                          << "boom"
                                          << "error"
                                          << "raise";
    QTest::newRow("reload after data") << QStringList{"emit:1", "invalidate"} << true << "1"
                                       << ""
                                       << "data:1"
                                       << "1";
    // The old error stays visible during the reload, but watchValue no longer throws: with the
    // cell loading again it reports no value, hence "none" instead of "raise".
    QTest::newRow("reload after a failure without data") << QStringList{"fail", "invalidate"} << true << ""
                                                         << "boom"
                                                         << "error"
                                                         << "none";
    QTest::newRow("reload after a failure with data") << QStringList{"emit:1", "fail", "invalidate"} << true << "1"
                                                      << "boom"
                                                      << "error"
                                                      << "1";
    QTest::newRow("data after a failure clears it") << QStringList{"emit:1", "fail", "emit:2"} << false << "2"
                                                    << ""
                                                    << "data:2"
                                                    << "2";
    QTest::newRow("data after a reload") << QStringList{"emit:1", "invalidate", "emit:3"} << false << "3"
                                         << ""
                                         << "data:3"
                                         << "3";
}

void StateTest::asyncValueKeepsPreviousResult()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, loading);
    QFETCH(QString, value);
    QFETCH(QString, error);
    QFETCH(QString, shown);
    QFETCH(QString, derived);

    FakeSource<int> values;
    const StreamProvider<int> cell([&](Ref &) { return values.stream("s"); });
    // Turns the three outcomes of watchValue into text. FakeSource::fail raises a
    // std::runtime_error, so that is the type caught.
    const Provider<QString> reader([&](Ref &ref) {
        try {
            const std::optional<int> current = ref.watchValue(cell);
            return current ? QString::number(*current) : QStringLiteral("none");
        } catch (const std::runtime_error &) {
            return QStringLiteral("raise");
        }
    });

    Container container;
    // Listening to the reader opens the stream before the first step; without an open channel,
    // emitValue and fail would do nothing.
    const auto subscription = container.listen(reader, [](const QString &) {});
    for (const QString &step : steps) {
        if (step.startsWith("emit:"))
            values.emitValue("s", step.mid(5).toInt());
        else if (step == "fail")
            values.fail("s", "boom");
        else
            container.invalidate(cell);
    }

    const AsyncValue<int> state = container.read(cell);
    QCOMPARE(state.isLoading(), loading);
    // An absent value is compared as an empty text, since an empty optional must not be
    // dereferenced.
    QCOMPARE(state.hasValue() ? QString::number(*state.value()) : QString(), value);
    QCOMPARE(errorText(state.error()), error);
    QCOMPARE(state.hasError(), !error.isEmpty());
    QCOMPARE(describe(state), shown);
    QCOMPARE(container.read(reader), derived);
}

void StateTest::settableSurvivesUnrelatedInvalidation_data()
{
    QTest::addColumn<QString>("invalidated");

    QTest::newRow("an unrelated stream cell") << "stream";
    QTest::newRow("a cell that watches it") << "dependent";
    QTest::newRow("another key of a family") << "family";
}

// A set value exists only in its cell: the builders would give 0 for period and 1 for keyed(1).
// Reading 3 and 30 at the end therefore proves that neither cell was rebuilt by the invalidation
// of another.
void StateTest::settableSurvivesUnrelatedInvalidation()
{
    QFETCH(QString, invalidated);

    FakeSource<int> values;
    const StateProvider<int> period([](Ref &) { return 0; });
    const StreamProvider<int> stream([&](Ref &) { return values.stream("s"); });
    const Provider<int> dependent([&](Ref &ref) { return ref.watch(period) + 100; });
    const auto keyed = StateProvider<int>::family<int>([](Ref &, const int &key) { return key; });

    Container container;
    const auto watching = container.listen(dependent, [](int) {});
    // Reads the stream and keyed(2) once so that both cells exist and the later invalidation has
    // something to act on.
    QCOMPARE(container.read(stream).isLoading(), true);
    QCOMPARE(container.read(keyed(2)), 2);
    container.set(period, 3);
    container.set(keyed(1), 30);

    if (invalidated == "stream")
        container.invalidate(stream);
    else if (invalidated == "dependent")
        container.invalidate(dependent);
    else
        container.invalidate(keyed(2));

    QCOMPARE(container.read(period), 3);
    // The dependent may be recomputed, but from the value that was set: 3 + 100.
    QCOMPARE(container.read(dependent), 103);
    QCOMPARE(container.read(keyed(1)), 30);
}

void StateTest::familyCellsAreIndependent_data()
{
    QTest::addColumn<QString>("setSalon");
    QTest::addColumn<int>("setYear");
    QTest::addColumn<QString>("readSalon");
    QTest::addColumn<int>("readYear");
    QTest::addColumn<int>("expected");

    QTest::newRow("the same key") << "s1" << 2024 << "s1" << 2024 << 99;
    QTest::newRow("another salon") << "s1" << 2024 << "s2" << 2024 << 2024;
    QTest::newRow("another year") << "s1" << 2024 << "s1" << 2025 << 2025;
}

// Setting one key must touch only the cell whose two key parts both match. Any other key falls
// back to the builder, which returns its year, so 99 cannot be mistaken for a built value.
void StateTest::familyCellsAreIndependent()
{
    QFETCH(QString, setSalon);
    QFETCH(int, setYear);
    QFETCH(QString, readSalon);
    QFETCH(int, readYear);
    QFETCH(int, expected);

    int builds = 0;
    const auto goal = StateProvider<int>::family<SalonKey>([&](Ref &, const SalonKey &key) {
        ++builds;
        return key.year;
    });
    const auto label = Provider<QString>::family<QString>([&](Ref &ref, const QString &salonId) {
        // Builds its key inside a builder, from another family. It has to reach the same cell as
        // the key made in the test, which works only if keys are compared by content.
        return salonId + ":" + QString::number(ref.watch(goal({salonId, 2024})));
    });

    Container container;
    container.set(goal({setSalon, setYear}), 99);
    QCOMPARE(container.read(goal({readSalon, readYear})), expected);
    // The set and the read share one cell when the keys match, so its builder runs once; otherwise
    // each key has a build of its own.
    QCOMPARE(builds, setSalon == readSalon && setYear == readYear ? 1 : 2);
    QCOMPARE(container.read(label("s1")), "s1:99");
    QCOMPARE(container.read(label("s2")), "s2:2024");
}

void StateTest::listenStopsWithItsContext_data()
{
    QTest::addColumn<bool>("destroyContext");
    QTest::addColumn<int>("calls");
    QTest::addColumn<int>("disposals");

    QTest::newRow("context alive") << false << 3 << 0;
    QTest::newRow("context destroyed") << true << 2 << 1;
}

// A listener tied to a QObject must end with that object, and an auto-dispose cell that loses its
// last listener this way must be dropped.
void StateTest::listenStopsWithItsContext()
{
    QFETCH(bool, destroyContext);
    QFETCH(int, calls);
    QFETCH(int, disposals);

    int disposed = 0;
    const StateProvider<int> day(
        [&](Ref &ref) {
            ref.onDispose([&] { ++disposed; });
            return 1;
        },
        Disposal::AutoDispose);

    Container container;
    auto context = std::make_unique<QObject>();
    QList<int> seen;
    // The final true asks for a call right away with the current value, which is why seen already
    // holds 1. The context object bounds the listening, so the result is not kept.
    container.listen(
        day, context.get(), [&](int next) { seen.append(next); }, true);
    QCOMPARE(seen, QList<int>{1});
    container.set(day, 2);
    settle();
    QCOMPARE(disposed, 0);

    if (destroyContext)
        context.reset();
    // Gives the drop time to happen. With the context destroyed the cell had no listener left;
    // with it alive the count stays 0.
    settle();
    QCOMPARE(disposed, disposals);
    container.set(day, 3);

    // A living context heard 1, 2 and 3; a destroyed one only 1 and 2.
    QCOMPARE(seen.size(), calls);
}

// An exception in a builder is kept as the result of the cell and thrown again to whoever reads or
// watches it, so doubled fails along with checked. Once the input is valid, both recover.
void StateTest::providerFailureReachesReadersAndDependents()
{
    const StateProvider<int> input([](Ref &) { return -1; });
    const Provider<int> checked([&](Ref &ref) {
        const int value = ref.watch(input);
        if (value < 0)
            throw std::runtime_error("negative");
        return value;
    });
    const Provider<int> doubled([&](Ref &ref) { return ref.watch(checked) * 2; });

    Container container;
    QList<int> seen;
    const auto subscription = container.listen(doubled, [&](int next) { seen.append(next); });
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, container.read(checked));
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, container.read(doubled));

    container.set(input, 4);
    QCOMPARE(container.read(doubled), 8);
    // The failed state was not passed to the listener, so 4 * 2 is the first value it hears.
    QCOMPARE(seen, QList<int>{8});
}

// A notifier provider has two faces: the provider itself gives the state, and notifier() gives the
// object that changes it. When the builder runs again, a new object takes over.
void StateTest::stateHolderGivesStateAndHolder()
{
    const StateProvider<int> start([](Ref &) { return 5; });
    const StateNotifierProvider<Counter> counter([&](Ref &ref) { return std::make_shared<Counter>(ref.watch(start)); });
    const Provider<QString> text([&](Ref &ref) { return QString::number(ref.watch(counter)); });

    Container container;
    QList<QPair<int, int>> seen;
    const auto subscription = container.listen(counter, [&](const std::optional<int> &previous, int next) {
        seen.append({previous.value_or(-1), next});
    });

    auto holder = container.read(counter.notifier());
    holder->increment();
    holder->increment();
    QCOMPARE(container.read(counter), 7);
    QCOMPARE(container.read(text), "7");
    QCOMPARE(seen, (QList<QPair<int, int>>{{5, 6}, {6, 7}}));

    // The builder watches start, so this replaces the Counter. The test still holds the old one,
    // now cut off from the cell.
    container.set(start, 0);
    QCOMPARE(container.read(counter), 0);
    // Moves the old Counter from 7 to 8, which must not reach the cell: it keeps the 0 of the new
    // Counter.
    holder->increment();
    QCOMPARE(container.read(counter), 0);
    // The holder has to be fetched again to reach the current state; this one takes it from 0 to
    // 1.
    container.read(counter.notifier())->increment();
    QCOMPARE(container.read(text), "1");
}

void StateTest::containerEndDropsEveryCell()
{
    FakeSource<int> values;
    int disposed = 0;
    const StreamProvider<int> stream([&](Ref &ref) {
        ref.onDispose([&] { ++disposed; });
        return values.stream("s");
    });
    {
        // Lives in an inner block so that it is destroyed while the source and the counter it
        // reports to still exist.
        Container container;
        QVERIFY(container.read(stream).isLoading());
        QCOMPARE(values.openCount(), 1);
    }
    // Destroying the container has to cancel the stream subscription and run the dispose
    // callbacks, even for a kept cell that was only read.
    QCOMPARE(values.openCount(), 0);
    QCOMPARE(disposed, 1);
}

// With the loop open, first is other + 1 = 0 + 1. Setting closeLoop makes other watch first, which
// must end in a std::logic_error instead of endless recursion, and must heal when the loop opens
// again.
void StateTest::cycleBecomesAFailure()
{
    const StateProvider<bool> closeLoop([](Ref &) { return false; });
    // first and other refer to each other, so one of them has to go through a function that is
    // filled in later. It must be assigned before first is read, because calling an empty
    // std::function throws.
    std::function<int(Ref &)> second;
    const Provider<int> first([&](Ref &ref) { return second(ref) + 1; });
    const Provider<int> other([&](Ref &ref) { return ref.watch(closeLoop) ? ref.watch(first) : 0; });
    second = [&](Ref &ref) { return ref.watch(other); };

    Container container;
    QCOMPARE(container.read(first), 1);
    container.set(closeLoop, true);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, container.read(first));
    container.set(closeLoop, false);
    QCOMPARE(container.read(first), 1);
}

void StateTest::failingListenerLeavesTheOthersNotified_data()
{
    QTest::addColumn<bool>("standardError");
    QTest::addColumn<QString>("reported");
    QTest::newRow("standard error") << true << "A cell listener threw: no room left";
    QTest::newRow("anything else") << false << "A cell listener threw: unknown error";
}

// The throwing listener is registered first, so the other two can hear the change only if the
// container goes on after the exception.
void StateTest::failingListenerLeavesTheOthersNotified()
{
    QFETCH(bool, standardError);
    QFETCH(QString, reported);
    const StateProvider<int> cell([](Ref &) { return 0; });
    const Provider<int> doubled([&](Ref &ref) { return ref.watch(cell) * 2; });

    Container container;
    QStringList heard;
    const auto failing = container.listen(cell, [&](int next) {
        // Throws for the value 1 only, so the second set shows that ordinary notification goes on
        // afterwards.
        if (next != 1)
            return;
        if (standardError)
            throw std::runtime_error("no room left");
        // A thrown int has no message to read, which covers the "unknown error" text.
        throw 1;
    });
    const auto sameCell = container.listen(cell, [&](int next) { heard << QStringLiteral("cell %1").arg(next); });
    const auto derived = container.listen(doubled, [&](int next) { heard << QStringLiteral("doubled %1").arg(next); });

    // Has to be announced before the message appears. It also makes the test fail if the warning
    // never comes.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(reported));
    container.set(cell, 1);
    QCOMPARE(heard, (QStringList{"cell 1", "doubled 2"}));
    QCOMPARE(container.read(cell), 1);

    container.set(cell, 2);
    QCOMPARE(heard, (QStringList{"cell 1", "doubled 2", "cell 2", "doubled 4"}));
}

// The account listener sets page in the middle of a notification. The log shows that this becomes
// a change of its own: shown first reports "7/login" for the account change and then "7/shell" for
// the page change.
void StateTest::listenerMayChangeCellsWhileNotified()
{
    const StateProvider<int> account([](Ref &) { return 0; });
    const StateProvider<QString> page([](Ref &) { return QStringLiteral("login"); });
    const Provider<QString> shown(
        [&](Ref &ref) { return QString::number(ref.watch(account)) + "/" + ref.watch(page); });

    Container container;
    QStringList log;
    const auto onAccount = container.listen(account, [&](int next) {
        log << QStringLiteral("account %1").arg(next);
        container.set(page, next > 0 ? "shell" : "login");
    });
    const auto onShown = container.listen(shown, [&](const QString &next) { log << next; });

    container.set(account, 7);

    QCOMPARE(log, (QStringList{"account 7", "7/login", "7/shell"}));
    QCOMPARE(container.read(shown), "7/shell");
}

void StateTest::builderListeningEndsWithItsComputation()
{
    const StateProvider<int> source([](Ref &) { return 0; });
    const StateProvider<int> generation([](Ref &) { return 0; });
    QList<QPair<int, int>> heard;
    const Provider<int> watcher([&](Ref &ref) {
        const int current = ref.watch(generation);
        // current is captured by value because it is a local of the builder, gone by the time the
        // listener runs. It also marks which computation registered the listener.
        ref.listen(source, [&heard, current](int next) { heard.append({current, next}); });
        return current;
    });

    Container container;
    const auto subscription = container.listen(watcher, [](int) {});
    container.set(source, 1);
    container.set(generation, 1);
    container.set(source, 2);

    // Setting generation reruns the builder, which ends the first listening and starts another. If
    // the old one had survived, the second source change would also add {0, 2}.
    QCOMPARE(heard, (QList<QPair<int, int>>{{0, 1}, {1, 2}}));
}

// A listener of several cells that one change reaches acts once, after all of them are told;
// outside a change the callback runs at once, and not at all once its context is gone.
void StateTest::afterNotificationsWaitsForTheWholeChange()
{
    Container container;
    const StateProvider<int> root([](Ref &) { return 1; });
    const Provider<int> doubled([&](Ref &ref) { return ref.watch(root) * 2; });
    const Provider<int> tripled([&](Ref &ref) { return ref.watch(root) * 3; });
    QStringList events;
    bool queued = false;
    // Declared after the container and the event list, so it is destroyed before them and the
    // listening ends while both still exist.
    QObject context;
    const auto told = [&](const QString &name, int value) {
        events << QStringLiteral("%1=%2").arg(name).arg(value);
        // Only the first listener of a change queues the callback; the others see the flag already
        // set and return.
        if (std::exchange(queued, true))
            return;
        container.afterNotifications(&context, [&] {
            // Cleared when the callback runs, so the next change can queue it again.
            queued = false;
            events << QStringLiteral("after %1 %2 %3")
                          .arg(container.read(root))
                          .arg(container.read(doubled))
                          .arg(container.read(tripled));
        });
    };
    container.listen(root, &context, [&](int value) { told(QStringLiteral("root"), value); });
    container.listen(doubled, &context, [&](int value) { told(QStringLiteral("doubled"), value); });
    container.listen(tripled, &context, [&](int value) { told(QStringLiteral("tripled"), value); });
    QVERIFY(events.isEmpty());

    container.set(root, 2);
    // Three listener entries and a single entry from the callback, which comes last and reads the
    // finished values 2, 2 * 2 and 2 * 3.
    QCOMPARE(events.size(), 4);
    QCOMPARE(events.last(), QStringLiteral("after 2 4 6"));
    QStringList listeners = events.mid(0, 3);
    // The order among the three listeners is left open, so they are sorted before the comparison.
    listeners.sort();
    QCOMPARE(listeners, (QStringList{"doubled=4", "root=2", "tripled=6"}));

    events.clear();
    container.afterNotifications(&context, [&] { events << QStringLiteral("outside a change"); });
    // Checked right after the call with no event processing between, so the callback must have run
    // inside it.
    QCOMPARE(events, QStringList{"outside a change"});

    events.clear();
    auto gone = std::make_unique<QObject>();
    container.listen(root, &context, [&](int) {
        if (!gone)
            return;
        // Queued while its context is alive, then the context is destroyed before the change ends,
        // so the callback has to be dropped. The check above keeps a later call from using the
        // empty pointer.
        container.afterNotifications(gone.get(), [&] { events << QStringLiteral("gone"); });
        gone.reset();
    });
    container.set(root, 3);
    QVERIFY(!events.contains(QStringLiteral("gone")));
    // The callback bound to the living context still runs in that same change, with 3, 3 * 2 and 3
    // * 3.
    QVERIFY(events.contains(QStringLiteral("after 3 6 9")));
}

// Creates a QCoreApplication without a GUI, which is enough for the event processing in settle().
// The include below it is needed because the class with Q_OBJECT is defined in a source file, not
// in a header.
QTEST_GUILESS_MAIN(StateTest)
#include "state_test.moc"
