/*
 * Checks that KeyedListModel::update turns one list of rows into another through removals,
 * insertions and layout changes, and never through a model reset. Rows are short strings
 * identified by a key, so the same row can return with other content. The signals of each update
 * are counted with spies, while Qt's model tester checks that they fit the model's state.
 */
#include "widgets/keyed_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Rows whose key is their first character: "a1" and "a2" are one row, changed.
class Rows : public KeyedListModel<QString>
{
public:
    // The key function is the only thing that decides identity: "b" and "b2" share the key "b", so
    // replacing one with the other is a change, not a removal and an insertion.
    Rows() : KeyedListModel<QString>([](const QString &row) { return row.left(1); }) {}
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Other roles and invalid indexes get an empty value; the model tester asks for such cases
        // too.
        return index.isValid() && role == Qt::DisplayRole ? QVariant(at(index.row())) : QVariant();
    }
};

QStringList split(const char *rows)
{
    return QString::fromLatin1(rows).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

class KeyedListModelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void updateInPlace_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("removals"); // rowsRemoved signals
        QTest::addColumn<int>("insertions"); // rowsInserted signals
        QTest::addColumn<int>("moves"); // layoutChanged signals
        QTest::newRow("same rows, one changed") << split("a b c") << split("a b2 c") << 0 << 0 << 0;
        QTest::newRow("one appended") << split("a b") << split("a b c") << 0 << 1 << 0;
        QTest::newRow("a page put in front") << split("d e") << split("a b c d e") << 0 << 1 << 0;
        // Neighbouring rows go in one signal: b and c form one run and e another, hence 2.
        QTest::newRow("runs removed") << split("a b c d e f") << split("a d f") << 2 << 0 << 0;
        QTest::newRow("one inserted in the middle") << split("a c") << split("a b c") << 0 << 1 << 0;
        QTest::newRow("reordered") << split("a b c") << split("c a b") << 0 << 0 << 1;
        // Only x is new, which gives one insertion; c moving ahead of a and b is one layout
        // change, however many rows shift.
        QTest::newRow("new one among moved ones") << split("a b c") << split("c x a b") << 0 << 1 << 1;
        QTest::newRow("everything replaced") << split("a b") << split("c d") << 1 << 1 << 0;
        QTest::newRow("emptied") << split("a b") << QStringList() << 1 << 0 << 0;
        QTest::newRow("from empty") << QStringList() << split("a b") << 0 << 1 << 0;
    }

    void updateInPlace()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, removals);
        QFETCH(int, insertions);
        QFETCH(int, moves);
        Rows model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Filled before the spies exist, so this reset isn't counted and the final count of 0
        // concerns the update alone.
        model.reset(before);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy moved(&model, &QAbstractItemModel::layoutChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.update(after);
        QCOMPARE(model.rows(), after);
        for (int row = 0; row < after.size(); ++row)
            QCOMPARE(model.rowOf(after.at(row).left(1)), row);
        // No row in the data has this key; an unknown key must give -1.
        QCOMPARE(model.rowOf(QStringLiteral("z")), -1);
        QCOMPARE(removed.count(), removals);
        QCOMPARE(inserted.count(), insertions);
        QCOMPARE(moved.count(), moves);
        QCOMPARE(resets.count(), 0);
    }

    // A view's current row and selection are persistent indexes: they follow their row.
    void persistentIndexFollowsItsRow()
    {
        Rows model;
        model.reset(split("a b c d"));
        const QPersistentModelIndex c(model.index(2));
        const QPersistentModelIndex b(model.index(1));
        // One update that removes b, inserts x and moves c before a. The index on c must go from
        // row 2 to row 1, and the one on b must become invalid instead of pointing at whatever
        // took its place.
        model.update(split("x c a d"));
        QCOMPARE(c.row(), 1);
        QCOMPARE(c.data().toString(), QStringLiteral("c"));
        QVERIFY(!b.isValid());
    }
};

QTEST_MAIN(KeyedListModelTest)
#include "keyed_list_model_test.moc"
