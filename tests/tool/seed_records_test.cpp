/*
 * Runs the tool's seed-demo command once on a fresh store, then turns the documents it wrote into
 * the application's models. The setup slot leaves the store's path in m_db; the reading slot opens
 * that file and takes the salon's path from it to reach the nested collections. A reader reports
 * an unreadable document by throwing, so apart from the salon's two checked fields the models are
 * dropped and the absence of an exception is the test.
 */
#include "tool/tool_harness.h"

#include "models/appointment_model.h"
#include "models/charge_model.h"
#include "models/client_summary_model.h"
#include "models/conversation_model.h"
#include "models/inventory_model.h"
#include "models/message_model.h"
#include "models/order_model.h"
#include "models/product_model.h"
#include "models/promotion_model.h"
#include "models/salon_model.h"
#include "models/team_member_model.h"
#include "models/user_model.h"
#include "platform/cloud/snapshot.h"

#include <QTest>
#include <functional>

// The demo salon is only worth something if the application can read every document of it.
class SeedRecordsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_db;

    // The lower bound keeps an empty collection from passing, since the loop would then read
    // nothing. The check macros return from this function alone: after a failure the caller goes
    // on with its next collection, while the test stays marked as failed.
    static void readAll(Opened &db, const QString &collection, qsizetype atLeast,
                        const std::function<void(const cloud::DocumentSnapshot &)> &read)
    {
        const QList<cloud::DocumentData> documents = db.all(collection);
        QVERIFY2(documents.size() >= atLeast, qPrintable(collection));
        for (const cloud::DocumentData &document : documents) {
            try {
                read(cloud::DocumentSnapshot(document));
            } catch (const std::exception &error) {
                // The path comes first in the message because the collection alone would not tell
                // which document broke the reader.
                QFAIL(qPrintable(document.path + QStringLiteral(": ") + QString::fromUtf8(error.what())));
            }
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_db = m_dir.filePath(QStringLiteral("demo.sqlite"));
        const Run r = runTool(m_dir, {QStringLiteral("--db"), m_db, QStringLiteral("seed-demo")}, "demo-password\n");
        QVERIFY2(r.exitCode == 0, r.err.constData());
    }

    void everyDocumentReadsAsItsRecord()
    {
        Opened db(m_db);
        const QList<cloud::DocumentData> salons = db.all(QStringLiteral("salons"));
        // Exactly one salon, so that first() below is the salon that owns the nested collections,
        // such as its path followed by /teamMembers.
        QCOMPARE(salons.size(), 1);
        const QString salon = salons.first().path;

        readAll(db, QStringLiteral("salons"), 1, [](const cloud::DocumentSnapshot &d) {
            const SalonModel model = SalonModel::fromDocument(d);
            QCOMPARE(model.timezone, QStringLiteral("Africa/Casablanca"));
            QCOMPARE(model.currency, QStringLiteral("MAD"));
        });
        readAll(db, QStringLiteral("users"), 2, [](const cloud::DocumentSnapshot &d) { UserModel::fromDocument(d); });
        readAll(db, salon + QStringLiteral("/teamMembers"), 4,
                [](const cloud::DocumentSnapshot &d) { TeamMemberModel::fromDocument(d); });
        readAll(db, salon + QStringLiteral("/clientSummaries"), 1,
                [](const cloud::DocumentSnapshot &d) { ClientSummaryModel::fromDocument(d); });
        readAll(db, QStringLiteral("appointments"), 40,
                [](const cloud::DocumentSnapshot &d) { AppointmentModel::fromDocument(d); });
        readAll(db, QStringLiteral("products"), 1,
                [](const cloud::DocumentSnapshot &d) { ProductModel::fromDocument(d); });
        readAll(db, QStringLiteral("orders"), 4, [](const cloud::DocumentSnapshot &d) { OrderModel::fromDocument(d); });
        readAll(db, QStringLiteral("promotions"), 1,
                [](const cloud::DocumentSnapshot &d) { PromotionModel::fromDocument(d); });
        readAll(db, QStringLiteral("inventory"), 1,
                [](const cloud::DocumentSnapshot &d) { InventoryModel::fromDocument(d); });
        readAll(db, QStringLiteral("charges"), 1,
                [](const cloud::DocumentSnapshot &d) { ChargeModel::fromDocument(d); });
        const QList<cloud::DocumentData> conversations = db.all(QStringLiteral("conversations"));
        readAll(db, QStringLiteral("conversations"), 2,
                [](const cloud::DocumentSnapshot &d) { ConversationModel::fromDocument(d); });
        // The messages lie under their conversation's own path, so they are read one conversation
        // at a time, and a conversation without messages fails.
        for (const cloud::DocumentData &c : conversations)
            readAll(db, c.path + QStringLiteral("/messages"), 1,
                    [](const cloud::DocumentSnapshot &d) { MessageModel::fromDocument(d); });
    }
};

QTEST_GUILESS_MAIN(SeedRecordsTest)
#include "seed_records_test.moc"
