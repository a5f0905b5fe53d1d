// Google's client conformance cases for Firestore, read in place from their folder: the
// requests our writes, reads and queries send, the calls a client must refuse (on the embedded
// backend too), and the snapshots a listener builds from raw Listen responses. Cases that need
// what our API cannot say (a create at a given path, preconditions, merge field lists, field
// path objects, cursors, offsets, projections) are left out.

#include "cloud/value_printer.h"
#include "support/await_task.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/database.h"
#include "platform/cloud/document_reference.h"
#include "platform/cloud/embedded/embedded_backend.h"
#include "platform/cloud/embedded/sqlite_database.h"
#include "platform/cloud/field_value.h"
#include "platform/cloud/firebase/listen_target.h"
#include "platform/cloud/firebase/query_conversion.h"
#include "platform/cloud/firebase/resource_names.h"
#include "platform/cloud/firebase/value_conversion.h"
#include "platform/cloud/firebase/write_conversion.h"
#include "platform/cloud/query.h"

#include "google/firestore/v1/firestore.pb.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <cmath>
#include <google/protobuf/util/json_util.h>
#include <google/protobuf/util/message_differencer.h>

using namespace cloud;
using firebase::ListenTarget;
namespace v1 = google::firestore::v1;

namespace {

// Turns JSON cases into calls on the cloud API and compares the outcome with what each case
// expects. casesOf reads the cases, valueOf, dataOf and pathOf turn their JSON into library
// values, and writeOf and queryOf build the call or report that the API cannot express it. The
// _data slots add one row per usable case and the slot of the same name checks it: protobuf
// messages through differences, listener snapshots as text through describe. Databases are created
// in memory for each use, so one case cannot see what another stored.
const firebase::ResourceNames kNames{QStringLiteral("projectID")};

// With the variable unset the path is empty, which QDir takes as the working directory.
// initTestCase looks for tests.proto here before any case is read.
QDir casesFolder()
{
    return QDir(qEnvironmentVariable("VELORA_CONFORMANCE_DIR"));
}

// Every case of one kind ("update", "listen", ...), by file name without ".json".
QList<std::pair<QString, QJsonObject>> casesOf(const QString &kind)
{
    QList<std::pair<QString, QJsonObject>> cases;
    const QDir folder = casesFolder();
    // Sorting by name keeps the rows in the same order on every run. The pattern for "update" also
    // matches the update-paths files, so the check on the kind below is needed as well.
    for (const QString &file : folder.entryList({kind + QStringLiteral("-*.json")}, QDir::Files, QDir::Name)) {
        QFile in(folder.filePath(file));
        // An unreadable file ends the whole run, so that it cannot pass for a case that was left
        // out.
        if (!in.open(QIODevice::ReadOnly))
            qFatal("Cannot read %s", qPrintable(in.fileName()));
        // Only the first entry of "tests" is read. A file without one gives an empty object, which
        // contains no kind and so adds no case.
        const QJsonObject test = QJsonDocument::fromJson(in.readAll()).object()[QStringLiteral("tests")][0].toObject();
        // update-paths-* cases are "updatePaths": field path objects, which our API lacks.
        if (test.contains(kind))
            cases.append({file.chopped(5), test[kind].toObject()});
    }
    return cases;
}

// Parses by protobuf's JSON mapping, and a field the generated message type does not know ends the
// run. An absent value turns into "{}" and so into an empty message, which still takes part in the
// comparison.
template<typename Message>
Message messageOf(const QJsonValue &json)
{
    Message message;
    const QByteArray text = QJsonDocument(json.toObject()).toJson(QJsonDocument::Compact);
    if (!google::protobuf::util::JsonStringToMessage(text.toStdString(), &message).ok())
        qFatal("Not a %s: %s", message.GetTypeName().c_str(), text.constData());
    return message;
}

// A value of the cases' JSON: "Delete" and "ServerTimestamp" are the sentinels, "NaN" is NaN,
// a list that starts with "ArrayUnion" or "ArrayRemove" is that transform, whole numbers are integers.
Value valueOf(const QJsonValue &json)
{
    switch (json.type()) {
    case QJsonValue::Null: return Value();
    case QJsonValue::Bool: return json.toBool();
    case QJsonValue::Double: {
        const double number = json.toDouble();
        // JSON has a single number type, so integers are told by their value: 3 and 3.0 both
        // become the integer 3, while 2.5 stays a double. Below 1e15 a double holds each whole
        // number exactly, so the cast loses nothing; larger ones stay doubles.
        if (std::trunc(number) == number && std::abs(number) < 1e15)
            return qint64(number);
        return number;
    }
    // Sentinels are matched at any depth, because lists and maps call valueOf again for their
    // elements. A plain string with one of these texts therefore cannot be expressed.
    case QJsonValue::String: {
        const QString text = json.toString();
        if (text == QLatin1String("Delete"))
            return FieldValue::deleteField();
        if (text == QLatin1String("ServerTimestamp"))
            return FieldValue::serverTimestamp();
        if (text == QLatin1String("NaN"))
            return std::nan("");
        return text;
    }
    case QJsonValue::Array: {
        QJsonArray array = json.toArray();
        // first() must not be called on an empty array. A first element that is not a string gives
        // an empty head, so such an array stays an ordinary list.
        const QString head = array.isEmpty() ? QString() : array.first().toString();
        ValueList elements;
        const bool transform = head == QLatin1String("ArrayUnion") || head == QLatin1String("ArrayRemove");
        // A transform's first element is its tag, not data, so the loop skips it: ["ArrayUnion",
        // 1, 2] becomes arrayUnion of 1 and 2, while [1, 2] keeps both elements as a list.
        for (qsizetype i = transform ? 1 : 0; i < array.size(); ++i)
            elements.append(valueOf(array[i]));
        if (head == QLatin1String("ArrayUnion"))
            return FieldValue::arrayUnion(elements);
        if (head == QLatin1String("ArrayRemove"))
            return FieldValue::arrayRemove(elements);
        return elements;
    }
    case QJsonValue::Object: {
        ValueMap map;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            map.insert(it.key(), valueOf(it.value()));
        return map;
    }
    // An undefined value, such as a key that is absent, ends up as null here.
    default: return Value();
    }
}

// The cases hold their data as JSON text inside a string, so it needs a second parse: the string
// {"a": 1} becomes a map with the integer 1 under a. A missing or empty string gives an empty map.
ValueMap dataOf(const QJsonObject &test, const char *key = "jsonData")
{
    return valueOf(QJsonDocument::fromJson(test[QLatin1String(key)].toString().toUtf8()).object()).toMap();
}

// The cases name documents and collections by full resource name, while the API takes paths.
// queryOf passes "collPath" to get the same conversion for a collection.
QString pathOf(const QJsonObject &test, const char *key = "docRefPath")
{
    return kNames.pathOf(test[QLatin1String(key)].toString());
}

// The cases' field path objects in our string form.
QString dottedOf(const QJsonValue &fieldPath)
{
    QStringList segments;
    for (const QJsonValue &segment : fieldPath[QStringLiteral("field")].toArray())
        segments.append(segment.toString());
    return joinFieldPath(segments);
}

// Returns an empty string when the messages are equal, otherwise a report of the fields that
// differ, which the tests show on failure. Repeated fields are compared in order, map fields by
// key.
QString differences(const google::protobuf::Message &actual, const google::protobuf::Message &expected)
{
    std::string report;
    google::protobuf::util::MessageDifferencer differencer;
    // Must be set before Compare, which fills the report as it goes.
    differencer.ReportDifferencesToString(&report);
    if (differencer.Compare(actual, expected))
        return {};
    return QString::fromStdString(report);
}

// The write a case's call makes, as our API builds it; nothing when the API cannot make that call.
std::optional<std::function<Write()>> writeOf(const QString &kind, const QJsonObject &test)
{
    const QString path = pathOf(test);
    // Nothing is returned for a call the API cannot express, and writes_data then adds no row. A
    // call that the API can express but must refuse still gets a function, since its refusal is
    // what writes() checks.
    if (test.contains(QStringLiteral("precondition")))
        return std::nullopt;
    if (kind == QLatin1String("set")) {
        const QJsonObject option = test[QStringLiteral("option")].toObject();
        if (option.contains(QStringLiteral("fields")))
            return std::nullopt;
        const ValueMap data = dataOf(test);
        const SetOptions options{option[QStringLiteral("all")].toBool()};
        // The write is built only when the function is called, so a CloudError from building it is
        // thrown inside the try block of writes() and not while the rows are collected. The
        // captures are copies because the function outlives these locals.
        return [path, data, options] { return makeSetWrite(path, data, options); };
    }
    if (kind == QLatin1String("update")) {
        const ValueMap data = dataOf(test);
        return [path, data] { return makeUpdateWrite(path, data); };
    }
    if (kind == QLatin1String("delete"))
        return [path] { return makeDeleteWrite(path); };
    return std::nullopt;
}

// The same call through the cloud API on the embedded backend, on a document that exists.
QString embeddedOutcome(const QString &kind, const QJsonObject &test)
{
    // Any kind but "set" and "update" is run as a delete, so callers should pass only the kinds
    // that writes_data lists. The new in-memory database holds nothing but the document written
    // below.
    Database database(embedded::EmbeddedBackend::create(embedded::SqliteDatabase::open(QStringLiteral(":memory:"))));
    const DocumentReference document = database.doc(pathOf(test));
    try {
        // An update needs a document to change. Without this write a valid update case would end
        // in an error about the missing document and not in "ok".
        test::await(document.set({{QStringLiteral("existing"), 1}}));
        if (kind == QLatin1String("set"))
            test::await(
                document.set(dataOf(test), SetOptions{test[QStringLiteral("option")][QStringLiteral("all")].toBool()}));
        else if (kind == QLatin1String("update"))
            test::await(document.update(dataOf(test)));
        else
            test::await(document.remove());
    } catch (const CloudError &error) {
        return error.codeName();
    }
    return QStringLiteral("ok");
}

std::optional<FilterOp> filterOpOf(const QString &op)
{
    static const QHash<QString, FilterOp> ops{
        {QStringLiteral("=="), FilterOp::Equal},
        {QStringLiteral("!="), FilterOp::NotEqual},
        {QStringLiteral("<"), FilterOp::Less},
        {QStringLiteral("<="), FilterOp::LessOrEqual},
        {QStringLiteral(">"), FilterOp::Greater},
        {QStringLiteral(">="), FilterOp::GreaterOrEqual},
        {QStringLiteral("array-contains"), FilterOp::ArrayContains},
        {QStringLiteral("array-contains-any"), FilterOp::ArrayContainsAny},
        {QStringLiteral("in"), FilterOp::In},
        {QStringLiteral("not-in"), FilterOp::NotIn},
    };
    // An operator outside the table gives nothing. queryOf then returns nothing too, and
    // queries_data leaves the case out.
    const auto found = ops.constFind(op);
    return found == ops.constEnd() ? std::nullopt : std::optional(*found);
}

// The query a case's clauses build with our API; nothing when a clause is beyond it.
std::optional<Query> queryOf(const Database &database, const QJsonObject &test)
{
    // Each clause returns a new Query, so the result is assigned back and the clauses take effect
    // in the order of the case.
    Query query = database.collection(pathOf(test, "collPath"));
    for (const QJsonValue &clause : test[QStringLiteral("clauses")].toArray()) {
        const QJsonObject object = clause.toObject();
        if (object.contains(QStringLiteral("where"))) {
            const QJsonObject where = object[QStringLiteral("where")].toObject();
            const std::optional<FilterOp> op = filterOpOf(where[QStringLiteral("op")].toString());
            if (!op)
                return std::nullopt;
            // The operand is a bare JSON value such as 5, but QJsonDocument parses only an object
            // or an array at the top level. Wrapped as [5] it parses, and the first element is the
            // operand.
            const QJsonValue operand =
                QJsonDocument::fromJson("[" + where[QStringLiteral("jsonValue")].toString().toUtf8() + "]")
                    .array()
                    .first();
            query = query.where(dottedOf(where[QStringLiteral("path")]), *op, valueOf(operand));
        } else if (object.contains(QStringLiteral("orderBy"))) {
            const QJsonObject order = object[QStringLiteral("orderBy")].toObject();
            // Only "desc" sorts downwards; any other direction, or none, sorts upwards.
            query = query.orderBy(dottedOf(order[QStringLiteral("path")]),
                                  order[QStringLiteral("direction")].toString() == QLatin1String("desc"));
        } else if (object.contains(QStringLiteral("limit"))) {
            query = query.limit(object[QStringLiteral("limit")].toInt());
        } else {
            // One clause the API lacks drops the whole case, because a query built from the other
            // clauses would not match the expected one.
            return std::nullopt;
        }
    }
    return query;
}

// One change between two snapshots, as the client libraries report it.
struct Change
{
    int kind; // v1 DocChange.Kind: 1 added, 2 removed, 3 modified
    QString path;
    // Position in the list as the earlier changes have left it, not in the previous snapshot; -1
    // for an addition. In the same way newIndex is -1 for a removal.
    int oldIndex;
    int newIndex;

    bool operator==(const Change &) const = default;
};

// The listen cases' query: collection C ordered by a.
bool before(const DocumentData &a, const DocumentData &b)
{
    // Equal values of a are ordered by path, so two different documents never tie and the binary
    // search in changesBetween finds one definite place. A document without a compares as null.
    const int order = compareValues(a.fields.value(QStringLiteral("a")), b.fields.value(QStringLiteral("a")));
    return order != 0 ? order < 0 : a.path < b.path;
}

qsizetype indexOf(const QList<DocumentData> &documents, const QString &path)
{
    for (qsizetype i = 0; i < documents.size(); ++i) {
        if (documents[i].path == path)
            return i;
    }
    return -1;
}

// Removals in the old order, then additions and modifications in the new one, each index
// taken as the change applies: the order of the client libraries.
QList<Change> changesBetween(QList<DocumentData> documents, const QList<DocumentData> &next)
{
    // Here documents is the working list that each change is applied to, and old keeps the
    // previous snapshot for lookups. From x (a=1), y (a=2) to z (a=0), y (a=3): x goes as 0->-1
    // and leaves y; z arrives as -1->0; y is taken out at 1 and put back at 1, giving 1->1.
    QList<Change> changes;
    const QList<DocumentData> old = documents;
    for (const DocumentData &document : old) {
        if (indexOf(next, document.path) < 0) {
            const qsizetype at = indexOf(documents, document.path);
            documents.removeAt(at);
            changes.append({2, document.path, int(at), -1});
        }
    }
    const auto insert = [&documents](const DocumentData &document) {
        // The binary search needs the working list sorted by before, so the previous snapshot must
        // already be in that order.
        const qsizetype at =
            std::lower_bound(documents.cbegin(), documents.cend(), document, before) - documents.cbegin();
        documents.insert(at, document);
        return int(at);
    };
    for (const DocumentData &document : next) {
        if (indexOf(old, document.path) < 0)
            changes.append({1, document.path, -1, insert(document)});
    }
    for (const DocumentData &document : next) {
        const qsizetype was = indexOf(old, document.path);
        // A document counts as modified when its update time changed, whether or not its fields
        // did.
        if (was >= 0 && old[was].updateTime != document.updateTime) {
            const qsizetype at = indexOf(documents, document.path);
            // The old copy has to go before the new one is placed, or it would count in the new
            // index. With p (a=1), q (a=2) and p changed to a=3, the list is first cut to q, so p
            // lands at 1; with the old p still there it would be 2.
            documents.removeAt(at);
            changes.append({3, document.path, int(at), insert(document)});
        }
    }
    return changes;
}

// Both sides of listen() are turned into one line per snapshot, so a mismatch can be read in the
// test output. An addition at the front ends the line with "1 C/d -1->0". Of the update time only
// the seconds are printed.
QString describe(const QList<DocumentData> &documents, const QList<Change> &changes)
{
    QStringList parts;
    for (const DocumentData &document : documents)
        parts.append(document.path + QLatin1Char('=') + cloud::describe(document.fields) + QLatin1Char('@')
                     + QString::number(document.updateTime.seconds));
    QStringList changed;
    for (const Change &change : changes)
        changed.append(
            QStringLiteral("%1 %2 %3->%4").arg(change.kind).arg(change.path).arg(change.oldIndex).arg(change.newIndex));
    return parts.join(QLatin1Char(' ')) + QStringLiteral(" | ") + changed.join(QStringLiteral(", "));
}

// decodeDocument takes serialized bytes, so the JSON is parsed into a protobuf message and encoded
// first. The result has the same type as the documents in a ListenTarget step.
DocumentData documentOf(const QJsonValue &json)
{
    return firebase::decodeDocument(messageOf<v1::Document>(json).SerializeAsString(), kNames);
}

} // namespace

// Qt Test calls initTestCase first and then the slots in the order declared, with each _data slot
// run before its test to fill the table of rows.
class ConformanceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // casesOf returns an empty list for a wrong folder, so without this check the table-driven
    // tests would have no rows that could fail. When it fails, Qt Test runs none of the test
    // slots.
    void initTestCase()
    {
        QVERIFY2(
            casesFolder().exists(QStringLiteral("tests.proto")),
            qPrintable(
                QStringLiteral("No conformance cases in \"%1\" (VELORA_CONFORMANCE_DIR)").arg(casesFolder().path())));
    }

    void writes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonObject>("test");
        for (const char *kind : {"set", "update", "delete"}) {
            for (const auto &[name, test] : casesOf(kind)) {
                // Asks only whether the call can be expressed. The returned function is not run
                // here, so cases that expect a refusal get their row too.
                if (writeOf(kind, test))
                    QTest::newRow(qPrintable(name)) << kind << test;
            }
        }
    }

    // The commit a call sends, or its refusal before anything is sent.
    void writes()
    {
        QFETCH(QString, kind);
        QFETCH(QJsonObject, test);
        // There is always a function here, because writes_data adds a row only when writeOf
        // returned one.
        const auto build = *writeOf(kind, test);
        const bool refused = test[QStringLiteral("isError")].toBool();
        QCOMPARE(embeddedOutcome(kind, test), refused ? QStringLiteral("invalid-argument") : QStringLiteral("ok"));
        std::string request;
        try {
            // Building the write and encoding the request are both inside the try block, so a
            // refusal from either step counts. If the case was meant to succeed, the error's
            // message becomes the failure text.
            request = firebase::encodeCommitRequest({build()}, {}, kNames);
        } catch (const CloudError &error) {
            QVERIFY2(refused, qPrintable(error.message()));
            QCOMPARE(error.codeName(), QStringLiteral("invalid-argument"));
            return;
        }
        QVERIFY2(!refused, "the call was not refused");
        // The bytes are parsed back so that messages are compared: protobuf may write map entries
        // in any order, and equal requests need not be equal byte for byte.
        v1::CommitRequest sent;
        QVERIFY(sent.ParseFromString(request));
        const QString difference = differences(sent, messageOf<v1::CommitRequest>(test[QStringLiteral("request")]));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void get()
    {
        const auto cases = casesOf(QStringLiteral("get"));
        // The loop below would pass without checking anything if no case were found.
        QVERIFY(!cases.isEmpty());
        for (const auto &[name, test] : cases) {
            v1::GetDocumentRequest sent;
            // The request is filled in here and not by a backend, so what this checks is the
            // document name that kNames makes from the path.
            sent.set_name(kNames.documentName(pathOf(test)).toStdString());
            QCOMPARE(differences(sent, messageOf<v1::GetDocumentRequest>(test[QStringLiteral("request")])), QString());
        }
    }

    void queries_data()
    {
        QTest::addColumn<QJsonObject>("test");
        // Needed only because a Query starts from a collection; nothing is run on it here.
        const Database database(
            embedded::EmbeddedBackend::create(embedded::SqliteDatabase::open(QStringLiteral(":memory:"))));
        for (const auto &[name, test] : casesOf(QStringLiteral("query"))) {
            try {
                if (!queryOf(database, test))
                    continue;
            } catch (const CloudError &) { // refused while built: a case too
            }
            QTest::newRow(qPrintable(name)) << test;
        }
    }

    // The structured query a query sends, or its refusal on both backends.
    void queries()
    {
        QFETCH(QJsonObject, test);
        const bool refused = test[QStringLiteral("isError")].toBool();
        const Database database(
            embedded::EmbeddedBackend::create(embedded::SqliteDatabase::open(QStringLiteral(":memory:"))));
        std::optional<Query> query;
        QString outcome = QStringLiteral("ok");
        try {
            query = queryOf(database, test);
            // A bad query may be refused while it is built or only when it is run, so both happen
            // inside the try block. The collection is empty, so a valid query just returns no
            // documents.
            test::await(query->get());
        } catch (const CloudError &error) {
            outcome = error.codeName();
        }
        QCOMPARE(outcome, refused ? QStringLiteral("invalid-argument") : QStringLiteral("ok"));
        if (refused)
            return;
        // Reached only when the outcome was "ok", so query holds a value.
        const v1::StructuredQuery sent = firebase::toStructuredQuery(query->spec(), kNames);
        v1::StructuredQuery expected = messageOf<v1::StructuredQuery>(test[QStringLiteral("query")]);
        const QString difference = differences(sent, expected);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void listen_data()
    {
        QTest::addColumn<QJsonObject>("test");
        for (const auto &[name, test] : casesOf(QStringLiteral("listen")))
            QTest::newRow(qPrintable(name)) << test;
    }

    // The snapshots a listener hands on, with what changed in each, from raw Listen responses.
    void listen()
    {
        QFETCH(QJsonObject, test);
        QuerySpec query;
        query.collection = QStringLiteral("C");
        // Must stay in step with before(), which sorts by a upwards and then by path. With another
        // order here, changesBetween would work out the wrong indexes.
        query.orderBy.append({QStringLiteral("a"), false});
        // One target takes all the responses of a case in order, since a snapshot can build on
        // several of them.
        ListenTarget target(kNames, query);
        QStringList seen;
        QList<DocumentData> last;
        bool failed = false;
        for (const QJsonValue &response : test[QStringLiteral("responses")].toArray()) {
            const ListenTarget::Step step = target.apply(messageOf<v1::ListenResponse>(response).SerializeAsString());
            QVERIFY2(step.action != ListenTarget::Step::Action::Relisten, "no case listens again");
            // A failure ends the listening, so later responses of the case are not applied.
            // Snapshots seen before it are still compared below.
            if (step.action == ListenTarget::Step::Action::Fail) {
                failed = true;
                break;
            }
            if (step.action == ListenTarget::Step::Action::Snapshot) {
                // last starts empty, so all documents of the first snapshot are reported as
                // additions. Steps that bring no snapshot leave both seen and last as they are.
                seen.append(describe(step.snapshot, changesBetween(last, step.snapshot)));
                last = step.snapshot;
            }
        }
        QStringList expected;
        for (const QJsonValue &snapshot : test[QStringLiteral("snapshots")].toArray()) {
            QList<DocumentData> documents;
            for (const QJsonValue &document : snapshot[QStringLiteral("docs")].toArray())
                documents.append(documentOf(document));
            QList<Change> changes;
            for (const QJsonValue &change : snapshot[QStringLiteral("changes")].toArray()) {
                // A kind missing from this map becomes 0, which changesBetween never produces, so
                // the comparison fails.
                const QMap<QString, int> kinds{{"ADDED", 1}, {"REMOVED", 2}, {"MODIFIED", 3}};
                changes.append({kinds.value(change[QStringLiteral("kind")].toString()),
                                documentOf(change[QStringLiteral("doc")]).path,
                                change[QStringLiteral("oldIndex")].toInt(),
                                change[QStringLiteral("newIndex")].toInt()});
            }
            expected.append(describe(documents, changes));
        }
        // Comparing the whole lists also catches a snapshot too many or too few, not just wrong
        // contents.
        QCOMPARE(seen, expected);
        QCOMPARE(failed, test[QStringLiteral("isError")].toBool());
    }
};

// Runs the tests with a QCoreApplication and no GUI. The class is declared in this .cpp file, so
// its moc output has to be included after it.
QTEST_GUILESS_MAIN(ConformanceTest)
#include "conformance_test.moc"
