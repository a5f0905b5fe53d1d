// The Listen stream's response handling, fed with crafted server responses: removed targets,
// deletes and removes, existence filters, consistent points and resume tokens, which a live
// server seldom sends.

#include "platform/cloud/firebase/listen_target.h"

#include "platform/cloud/cloud_error.h"

#include "google/firestore/v1/firestore.pb.h"

#include <QTest>
#include <grpcpp/support/status_code_enum.h>

using firebase::ListenTarget;
namespace v1 = google::firestore::v1;

namespace {

const firebase::ResourceNames kNames{QStringLiteral("demo")};
// Must differ from ListenTarget::kTargetId. Some rows below write a plain 1 for the target under
// test, so they also rely on that constant being 1.
constexpr int kOtherTarget = 2;

using Responses = QList<QByteArray>;

// ListenTarget::apply() takes a response as serialized bytes, so each builder below ends here and
// parsing is tested along with the handling.
QByteArray serialized(const v1::ListenResponse &response)
{
    return QByteArray::fromStdString(response.SerializeAsString());
}

std::string nameOf(const char *id)
{
    return kNames.documentName(QStringLiteral("items/") + QLatin1String(id)).toStdString();
}

// Document items/<id> {n: n}, last written at second version, as part of target.
QByteArray document(const char *id, qint64 n = 1, qint64 version = 1, int target = ListenTarget::kTargetId)
{
    v1::ListenResponse response;
    v1::DocumentChange *change = response.mutable_document_change();
    change->add_target_ids(target);
    v1::Document *written = change->mutable_document();
    written->set_name(nameOf(id));
    (*written->mutable_fields())["n"].set_integer_value(n);
    written->mutable_create_time()->set_seconds(1);
    written->mutable_update_time()->set_seconds(version);
    return serialized(response);
}

// items/<id> no longer matches the target.
QByteArray leftTarget(const char *id)
{
    // A document change that names our target only among the removed ones. The document has a name
    // but no fields, so it must be dropped by name.
    v1::ListenResponse response;
    v1::DocumentChange *change = response.mutable_document_change();
    change->add_removed_target_ids(ListenTarget::kTargetId);
    change->mutable_document()->set_name(nameOf(id));
    return serialized(response);
}

QByteArray deleted(const char *id)
{
    v1::ListenResponse response;
    response.mutable_document_delete()->set_document(nameOf(id));
    response.mutable_document_delete()->add_removed_target_ids(ListenTarget::kTargetId);
    return serialized(response);
}

// Differs from deleted() only in the message used, document_remove instead of document_delete. The
// rows expect the same effect of both: the document goes from the result.
QByteArray removed(const char *id)
{
    v1::ListenResponse response;
    response.mutable_document_remove()->set_document(nameOf(id));
    response.mutable_document_remove()->add_removed_target_ids(ListenTarget::kTargetId);
    return serialized(response);
}

// An empty list of targets means all targets of the stream. An empty token is the same on the wire
// as none, and a cause of 0 leaves the cause out, 0 being gRPC's OK. The read time is a fixed 100
// s, since the rows only depend on whether there is one.
QByteArray targetChange(v1::TargetChange::TargetChangeType type, QList<int> targets = {ListenTarget::kTargetId},
                        const std::string &token = {}, bool readTime = false, int cause = 0)
{
    v1::ListenResponse response;
    v1::TargetChange *change = response.mutable_target_change();
    change->set_target_change_type(type);
    for (const int target : targets)
        change->add_target_ids(target);
    change->set_resume_token(token);
    if (readTime)
        change->mutable_read_time()->set_seconds(100);
    if (cause != 0) {
        change->mutable_cause()->set_code(cause);
        change->mutable_cause()->set_message("denied by the rules");
    }
    return serialized(response);
}

// Carries no read time, so it cannot bring a snapshot by itself; the rows follow it with
// consistent().
QByteArray current(const std::string &token = {})
{
    return targetChange(v1::TargetChange::CURRENT, {ListenTarget::kTargetId}, token);
}

// The server's mark of a consistent point of the whole stream.
QByteArray consistent(const std::string &token = {})
{
    return targetChange(v1::TargetChange::NO_CHANGE, {}, token, true);
}

// The server's count of the documents that match the target, to be held against the number the
// listener has.
QByteArray existenceFilter(int count, int target = ListenTarget::kTargetId)
{
    v1::ListenResponse response;
    response.mutable_filter()->set_target_id(target);
    response.mutable_filter()->set_count(count);
    return serialized(response);
}

struct Outcome
{
    QString actions; // one letter a response: '.' nothing, 'S' snapshot, 'R' relisten, 'F' failure
    QStringList lastSnapshot; // identifiers, in order
    QString error; // the failure's code
};

// Goes on after a relisten or a failure, so the responses after an R stand for those of the next
// stream. The target keeps its state between calls, which lets resumeToken() feed it in stages and
// look at the token in between.
Outcome feed(ListenTarget &target, const Responses &responses)
{
    Outcome outcome;
    for (const QByteArray &response : responses) {
        const ListenTarget::Step step = target.apply(response.toStdString());
        switch (step.action) {
        case ListenTarget::Step::Action::None: outcome.actions += QLatin1Char('.'); break;
        case ListenTarget::Step::Action::Relisten: outcome.actions += QLatin1Char('R'); break;
        case ListenTarget::Step::Action::Snapshot:
            outcome.actions += QLatin1Char('S');
            // Without this the list would gather the documents of all snapshots and hide that one
            // of them went away.
            outcome.lastSnapshot.clear();
            for (const cloud::DocumentData &document : step.snapshot)
                outcome.lastSnapshot.append(document.path.section(QLatin1Char('/'), -1));
            break;
        case ListenTarget::Step::Action::Fail:
            outcome.actions += QLatin1Char('F');
            try {
                // The failure comes as an exception_ptr; throwing it again is the way to reach its
                // code. Anything but a CloudError leaves the test.
                std::rethrow_exception(step.error);
            } catch (const cloud::CloudError &error) {
                outcome.error = error.codeName();
            }
            break;
        }
    }
    return outcome;
}

} // namespace

class ListenTargetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void responses_data();
    void responses();
    void queryResultsAreOrderedAndLimited();
    void resumeToken();
};

// The actions of a row have one letter for each response, so the place of a letter tells which
// response caused it. In "..S.S" the third and the fifth handed out a snapshot. The last snapshot
// stays in the outcome when later responses bring none, even after a failure.
void ListenTargetTest::responses_data()
{
    QTest::addColumn<Responses>("responses");
    QTest::addColumn<QString>("actions");
    QTest::addColumn<QStringList>("lastSnapshot");
    QTest::addColumn<QString>("error");

    using v1::TargetChange;
    const QByteArray added = targetChange(TargetChange::ADD);
    const QByteArray reset = targetChange(TargetChange::RESET);
    const QStringList none;

    QTest::newRow("snapshot at the first consistent point")
        << Responses{added, document("a"), document("b"), current(), consistent()} << "....S" << QStringList{"a", "b"}
        << "";
    // The first consistent point comes before current, when documents may still be on their way,
    // and must stay silent. Only the one after current hands out the result.
    QTest::newRow("nothing before the target is current")
        << Responses{document("a"), consistent(), current(), consistent()} << "...S" << QStringList{"a"} << "";
    // The change has a read time and a token, but it names a target. A consistent point is one
    // that names none and so holds for the whole stream.
    QTest::newRow("a change of our target alone is no consistent point")
        << Responses{document("a"), current(), targetChange(TargetChange::NO_CHANGE, {1}, "t", true)} << "..." << none
        << "";
    QTest::newRow("no consistent point without a read time")
        << Responses{document("a"), current(), targetChange(TargetChange::NO_CHANGE, {})} << "..." << none << "";
    // Deleting a document that was never in the result must not mark it as changed, or the last
    // consistent point would bring a second S.
    QTest::newRow("an unchanged result is not handed out again")
        << Responses{document("a"), current(), consistent(), consistent(), deleted("missing"), consistent()} << "..S..."
        << QStringList{"a"} << "";
    // The identifiers are the same in both snapshots; the second S is what shows that the new
    // content, n = 2 at version 2, was noticed.
    QTest::newRow("a new version of a document is handed out")
        << Responses{document("a"), current(), consistent(), document("a", 2, 2), consistent()} << "..S.S"
        << QStringList{"a"} << "";
    QTest::newRow("document delete") << Responses{document("a"), document("b"), current(),
                                                  consistent(),  deleted("a"),  consistent()}
                                     << "...S.S" << QStringList{"b"} << "";
    QTest::newRow("document remove") << Responses{document("a"), document("b"), current(),
                                                  consistent(),  removed("b"),  consistent()}
                                     << "...S.S" << QStringList{"a"} << "";
    QTest::newRow("document leaves the target")
        << Responses{document("a"), document("b"), current(), consistent(), leftTarget("a"), consistent()} << "...S.S"
        << QStringList{"b"} << "";
    // The second snapshot is an empty list, which a listener must be told of. An empty last
    // snapshot alone could also mean that none came; the second S tells the two apart.
    QTest::newRow("every document goes") << Responses{document("a"), current(), consistent(), deleted("a"),
                                                      consistent()}
                                         << "..S.S" << none << "";
    QTest::newRow("a document of another target is not ours")
        << Responses{document("a"), document("b", 1, 1, kOtherTarget), current(), consistent()} << "...S"
        << QStringList{"a"} << "";
    // After the reset only a is sent again, so b must not show up in the second snapshot. The
    // consistent point right after a stays silent because the reset also took back the earlier
    // current.
    QTest::newRow("reset forgets the documents and waits for current")
        << Responses{document("a"), document("b"), current(), consistent(), reset,
                     document("a"), consistent(),  current(), consistent()}
        << "...S....S" << QStringList{"a"} << "";
    // The snapshot handed out before the failure is still the last one, so a remains expected
    // here.
    QTest::newRow("target removed with a cause")
        << Responses{document("a"), current(), consistent(),
                     targetChange(TargetChange::REMOVE, {1}, {}, false, int(grpc::StatusCode::PERMISSION_DENIED))}
        << "..SF" << QStringList{"a"} << "permission-denied";
    // Without a cause there is no code to pass on, so cancelled stands in: the listener has to
    // learn that nothing more will come.
    QTest::newRow("target removed without a cause still ends")
        << Responses{targetChange(TargetChange::REMOVE)} << "F" << none << "cancelled";
    QTest::newRow("removal of every target ends ours")
        << Responses{targetChange(TargetChange::REMOVE, {}, {}, false, int(grpc::StatusCode::RESOURCE_EXHAUSTED))}
        << "F" << none << "resource-exhausted";
    // The error belongs to the other target, so ours goes on and still reaches its snapshot.
    QTest::newRow("removal of another target")
        << Responses{targetChange(TargetChange::REMOVE, {kOtherTarget}, {}, false,
                                  int(grpc::StatusCode::PERMISSION_DENIED)),
                     document("a"), current(), consistent()}
        << "...S" << QStringList{"a"} << "";
    // One document is held and one is counted. The filter changes nothing, so the consistent point
    // after it stays silent too.
    QTest::newRow("existence filter that agrees")
        << Responses{document("a"), current(), consistent(), existenceFilter(1), consistent()} << "..S.."
        << QStringList{"a"} << "";
    // Two documents are held but the server counts one, and a count cannot tell which is stale.
    // Everything is dropped and asked for again: the second snapshot holds only a, and only after
    // a new current.
    QTest::newRow("existence filter that disagrees: listen again from scratch")
        << Responses{document("a"),      document("b"), current(), consistent(),
                     existenceFilter(1), document("a"), current(), consistent()}
        << "...SR..S" << QStringList{"a"} << "";
    // A count of 5 against one held document would force a relisten if it were taken for ours.
    QTest::newRow("existence filter of another target")
        << Responses{document("a"), current(), consistent(), existenceFilter(5, kOtherTarget)} << "..S."
        << QStringList{"a"} << "";
    // Each byte has the bit set that announces another one, so the first field tag never ends and
    // parsing fails.
    QTest::newRow("malformed response") << Responses{QByteArray("\xff\xff\xff", 3)} << "F" << none << "data-loss";
}

void ListenTargetTest::responses()
{
    QFETCH(Responses, responses);
    QFETCH(QString, actions);
    QFETCH(QStringList, lastSnapshot);
    QFETCH(QString, error);
    // Made anew for each row, so no documents, token or current mark carry over. There is no query
    // here, so order and limit are left to the test below.
    ListenTarget target(kNames, std::nullopt);
    const Outcome outcome = feed(target, responses);
    QCOMPARE(outcome.actions, actions);
    QCOMPARE(outcome.lastSnapshot, lastSnapshot);
    QCOMPARE(outcome.error, error);
}

void ListenTargetTest::queryResultsAreOrderedAndLimited()
{
    // Sorted by n, highest first, and cut to two. The first snapshot is b (3) and c (2), with a
    // (1) beyond the limit. Once b is deleted, a has to move up although the server does not send
    // it again, so the target must keep the documents it cuts off.
    cloud::QuerySpec query{QStringLiteral("items"), {}, {{QStringLiteral("n"), true}}, 2};
    ListenTarget target(kNames, query);
    const Outcome outcome = feed(
        target,
        {document("a", 1), document("b", 3), document("c", 2), current(), consistent(), deleted("b"), consistent()});
    QCOMPARE(outcome.actions, QStringLiteral("....S.S"));
    // Only the last snapshot is kept by feed(), so the first one, b and c, is not compared.
    QCOMPARE(outcome.lastSnapshot, QStringList({"c", "a"}));
}

void ListenTargetTest::resumeToken()
{
    ListenTarget target(kNames, std::nullopt);
    feed(target, {document("a"), current("t1")});
    // The token of a current is taken at once, without waiting for a consistent point.
    QCOMPARE(target.resumeToken(), std::string("t1"));
    // A change with no token, or one of another target, keeps it.
    feed(target, {consistent(), targetChange(v1::TargetChange::NO_CHANGE, {kOtherTarget}, "other", true)});
    QCOMPARE(target.resumeToken(), std::string("t1"));
    feed(target, {consistent("t2")});
    QCOMPARE(target.resumeToken(), std::string("t2"));

    // A new stream resumes where the token says: the documents stay, and a snapshot waits for current.
    target.restart();
    // The first consistent point is silent because restart() took back the current of the former
    // stream, though the documents and the token stayed.
    QCOMPARE(feed(target, {document("b"), consistent(), current("t3"), consistent()}).actions, QStringLiteral("...S"));
    QCOMPARE(target.resumeToken(), std::string("t3"));

    // A disagreeing existence filter drops the token: the next stream starts from scratch.
    QCOMPARE(feed(target, {existenceFilter(1)}).actions, QStringLiteral("R"));
    // The count of 1 disagrees only because a survived restart() and b joined it. Had the restart
    // dropped a, b alone would agree with the filter and no R would come. Keeping the token would
    // let the next stream resume from the very state that was found wrong.
    QVERIFY(target.resumeToken().empty());
}

QTEST_GUILESS_MAIN(ListenTargetTest)
#include "listen_target_test.moc"
