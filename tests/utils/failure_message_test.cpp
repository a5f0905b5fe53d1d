/*
 * Checks the text an owner reads when an operation fails. Errors of each service are wrapped in a
 * std::exception_ptr and passed to failureMessage, which must pick the wording from the error's
 * code, or from its class where there is no code, in the language of the current AppLocalizations
 * table. Separate tests cover the wording of each FailureKind and the rule for messages written by
 * a function. The current table is shared state: tests set it as they go, and cleanup clears it so
 * that the next row starts without one.
 */
#include "models/record_error.h"
#include "platform/auth/auth_error.h"
#include "platform/cloud/cloud_error.h"
#include "platform/cloud/embedded/database_busy.h"
#include "platform/functions/function_error.h"
#include "platform/http/http_error.h"
#include "platform/storage/storage_error.h"
#include "services/app_localizations.h"
#include "utils/failure_message.h"

#include <QSet>
#include <QTest>
#include <memory>
#include <stdexcept>

// QTest::addColumn and QFETCH need a registered metatype, and Qt has none built in for
// std::exception_ptr.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

using cloud::CloudError;
using cloud::ErrorCode;

// Builds the table for one language code and loads it before handing it over, since setCurrent is
// given tables that are ready to use.
std::shared_ptr<AppLocalizations> loaded(const QString &code)
{
    auto table = std::make_shared<AppLocalizations>(code);
    table->load();
    return table;
}

// Takes the error by value under its own type, so the exception_ptr holds that very class.
// make_exception_ptr copies by static type: an error passed as a base class would be cut down to
// that base, and the class could no longer be told.
template<typename Error>
std::exception_ptr failure(Error error)
{
    return std::make_exception_ptr(std::move(error));
}

// The expected texts are written out here instead of being read from the tables, so a changed
// wording or a swapped entry makes the rows fail.
const QString kFrBusy = QStringLiteral("Les données sont occupées par une autre opération. Réessayez dans un instant.");
const QString kFrUnreachable =
    QStringLiteral("Connexion au service impossible. Vérifiez votre connexion Internet puis réessayez.");
const QString kFrTimedOut =
    QStringLiteral("Le service met trop de temps à répondre. Vérifiez votre connexion puis réessayez.");
const QString kFrRefused =
    QStringLiteral("L'opération a été refusée. Vérifiez les informations, actualisez la page puis réessayez.");
const QString kFrNotFound =
    QStringLiteral("L'élément demandé est introuvable ; il a peut-être été supprimé. Actualisez la page.");
const QString kFrNotAllowed =
    QStringLiteral("Vous n'avez pas l'autorisation pour cette opération. Reconnectez-vous puis réessayez.");
const QString kFrDamaged =
    QStringLiteral("Des données enregistrées sont illisibles. Contactez l'assistance si le problème persiste.");
const QString kFrOther =
    QStringLiteral("Une erreur inattendue s'est produite. Réessayez ; si elle persiste, contactez l'assistance.");

// One Arabic text for each French one above, in the same order.
const QString kArBusy = QStringLiteral("البيانات مشغولة بعملية أخرى. أعد المحاولة بعد لحظات.");
const QString kArUnreachable = QStringLiteral("تعذّر الاتصال بالخدمة. تحقّق من اتصالك بالإنترنت ثم أعد المحاولة.");
const QString kArTimedOut = QStringLiteral("الخدمة تستغرق وقتًا طويلًا للرد. تحقّق من اتصالك ثم أعد المحاولة.");
const QString kArRefused = QStringLiteral("تم رفض العملية. تحقّق من المعلومات وحدّث الصفحة ثم أعد المحاولة.");
const QString kArNotFound = QStringLiteral("العنصر المطلوب غير موجود؛ ربما تم حذفه. حدّث الصفحة.");
const QString kArNotAllowed = QStringLiteral("ليست لديك صلاحية لهذه العملية. سجّل الدخول من جديد ثم أعد المحاولة.");
const QString kArDamaged = QStringLiteral("بعض البيانات المحفوظة غير قابلة للقراءة. اتصل بالدعم إذا استمرت المشكلة.");
const QString kArOther = QStringLiteral("حدث خطأ غير متوقع. أعد المحاولة، وإذا استمر فاتصل بالدعم.");

} // namespace

// What the owner reads for each failure: the kind decided by the error's code, in her language.
class FailureMessageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this after every test function and every data row, failed ones included. Without
    // it the Arabic table set last by one row would still be current when the next row expects
    // French without a table.
    void cleanup() { AppLocalizations::setCurrent(nullptr); }

    void eachFailureReadsInTheOwnersLanguage_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("french");
        QTest::addColumn<QString>("arabic");

        // The failures pages have shown raw.
        QTest::newRow("busy local store") << failure(embedded::DatabaseBusy()) << kFrBusy << kArBusy;
        // The backend's message holds an address and English words; only the code may reach the
        // page, through its kind.
        QTest::newRow("grpc unreachable")
            << failure(CloudError(ErrorCode::Unavailable,
                                  QStringLiteral("failed to connect to all addresses; last error: UNKNOWN: "
                                                 "ipv4:127.0.0.1:8080: Failed to connect to remote host: "
                                                 "Connection refused")))
            << kFrUnreachable << kArUnreachable;
        QTest::newRow("grpc deadline") << failure(
            CloudError(ErrorCode::DeadlineExceeded, QStringLiteral("Deadline Exceeded")))
                                       << kFrTimedOut << kArTimedOut;
        // An SQL message under the code Internal gets the general text, as the wording of the
        // message plays no part.
        QTest::newRow("old store") << failure(
            CloudError(ErrorCode::Internal, QStringLiteral("DROP INDEX IF EXISTS x: no such column")))
                                   << kFrOther << kArOther;
        // HttpError carries its code as a hyphenated string rather than an ErrorCode, yet it must
        // lead to the same kind: "deadline-exceeded" reads like ErrorCode::DeadlineExceeded.
        QTest::newRow("http time-out") << failure(
            http::HttpError(QStringLiteral("deadline-exceeded"),
                            QStringLiteral("The request to nominatim.example timed out after 15 s")))
                                       << kFrTimedOut << kArTimedOut;
        QTest::newRow("http no answer") << failure(http::HttpError(
            QStringLiteral("unavailable"), QStringLiteral("The request to localhost failed: Connection refused")))
                                        << kFrUnreachable << kArUnreachable;

        // Every cloud code.
        const struct
        {
            // Several codes share one text: Aborted and ResourceExhausted both read as busy, and
            // InvalidArgument, AlreadyExists, FailedPrecondition and OutOfRange all read as
            // refused. A new ErrorCode needs its own entry here, since nothing in the loop would
            // notice that it is absent.
            ErrorCode code;
            QString french;
            QString arabic;
        } cloudCodes[] = {
            {ErrorCode::Cancelled, kFrOther, kArOther},
            {ErrorCode::Unknown, kFrOther, kArOther},
            {ErrorCode::InvalidArgument, kFrRefused, kArRefused},
            {ErrorCode::DeadlineExceeded, kFrTimedOut, kArTimedOut},
            {ErrorCode::NotFound, kFrNotFound, kArNotFound},
            {ErrorCode::AlreadyExists, kFrRefused, kArRefused},
            {ErrorCode::PermissionDenied, kFrNotAllowed, kArNotAllowed},
            {ErrorCode::ResourceExhausted, kFrBusy, kArBusy},
            {ErrorCode::FailedPrecondition, kFrRefused, kArRefused},
            {ErrorCode::Aborted, kFrBusy, kArBusy},
            {ErrorCode::OutOfRange, kFrRefused, kArRefused},
            {ErrorCode::Unimplemented, kFrOther, kArOther},
            {ErrorCode::Internal, kFrOther, kArOther},
            {ErrorCode::Unavailable, kFrUnreachable, kArUnreachable},
            {ErrorCode::DataLoss, kFrDamaged, kArDamaged},
            {ErrorCode::Unauthenticated, kFrNotAllowed, kArNotAllowed},
        };
        for (const auto &row : cloudCodes) {
            // The code's name goes into the row name, so a failing row says which code it was.
            const QString name = cloud::errorCodeName(row.code);
            // Each error has the same message, so only the code can account for a difference
            // between rows. The buffer of qPrintable lasts until the end of this statement, which
            // is enough because newRow copies the name.
            QTest::newRow(qPrintable(QStringLiteral("cloud ") + name))
                << failure(CloudError(row.code, QStringLiteral("backend text"))) << row.french << row.arabic;
        }

        // The other services' codes.
        QTest::newRow("auth network") << failure(auth::AuthError(QStringLiteral("network-request-failed"), "x"))
                                      << kFrUnreachable << kArUnreachable;
        // Local contention can also arrive as an auth error; it must read the same as
        // DatabaseBusy.
        QTest::newRow("auth busy") << failure(auth::AuthError(QStringLiteral("database-busy"), "x")) << kFrBusy
                                   << kArBusy;
        QTest::newRow("auth recent login")
            << failure(auth::AuthError(QStringLiteral("requires-recent-login"), "x")) << kFrNotAllowed << kArNotAllowed;
        QTest::newRow("storage missing") << failure(storage::StorageError(QStringLiteral("object-not-found"), "x"))
                                         << kFrNotFound << kArNotFound;
        QTest::newRow("storage refused") << failure(storage::StorageError(QStringLiteral("unauthorized"), "x"))
                                         << kFrNotAllowed << kArNotAllowed;
        // A full quota counts as busy, in line with ResourceExhausted among the cloud codes.
        QTest::newRow("storage full") << failure(storage::StorageError(QStringLiteral("quota-exceeded"), "x"))
                                      << kFrBusy << kArBusy;
        // Here the message comes from the failed call and not from the function, so it is replaced
        // by the text for the code.
        QTest::newRow("function unavailable")
            << failure(functions::FunctionError(QStringLiteral("unavailable"), "Connection refused")) << kFrUnreachable
            << kArUnreachable;
        QTest::newRow("function crashed")
            << failure(functions::FunctionError(QStringLiteral("internal"), "INTERNAL")) << kFrOther << kArOther;
        // What a function wrote for the owner is hers to read, in whatever language it wrote it.
        QTest::newRow("function refusal")
            << failure(functions::FunctionError(QStringLiteral("failed-precondition"), "Paiements indisponibles."))
            << QStringLiteral("Paiements indisponibles.") << QStringLiteral("Paiements indisponibles.");
        // With an empty message there is nothing of the function's to show, so the text of the
        // code's kind is used instead.
        QTest::newRow("function refusal without words")
            << failure(functions::FunctionError(QStringLiteral("permission-denied"), "")) << kFrNotAllowed
            << kArNotAllowed;
        // A code that no rule knows must still give a text, the general one.
        QTest::newRow("unknown code") << failure(auth::AuthError(QStringLiteral("something-new"), "x")) << kFrOther
                                      << kArOther;

        // Failures without a code.
        QTest::newRow("unreadable record")
            << failure(RecordError(QStringLiteral("salons/abc: field \"reviewCount\": expected an integer")))
            << kFrDamaged << kArDamaged;
        QTest::newRow("plain exception") << failure(std::runtime_error("No URL returned")) << kFrOther << kArOther;
        // An int is not a std::exception. Handlers for that class alone would let it escape, so
        // this row needs a catch-all on the way to the general text.
        QTest::newRow("not an exception") << std::make_exception_ptr(42) << kFrOther << kArOther;
    }

    void eachFailureReadsInTheOwnersLanguage()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, french);
        QFETCH(QString, arabic);

        // Without a table the French wording shows, and the French table says the same.
        QCOMPARE(failureMessage(error), french);
        AppLocalizations::setCurrent(loaded(QStringLiteral("fr")));
        QCOMPARE(failureMessage(error), french);
        // The error stays the same and only the table changes, so the language must be looked up
        // at each call.
        AppLocalizations::setCurrent(loaded(QStringLiteral("ar")));
        QCOMPARE(failureMessage(error), arabic);
    }

    // No kind shows a code, an address or English in any language, and each one says what to do.
    void everyKindHasItsOwnTextInEveryLanguage()
    {
        // This list is kept by hand: a new FailureKind is checked only once it is added here.
        const QList<FailureKind> kinds{FailureKind::Busy,    FailureKind::Unreachable, FailureKind::TimedOut,
                                       FailureKind::Refused, FailureKind::NotFound,    FailureKind::NotAllowed,
                                       FailureKind::Damaged, FailureKind::Other};
        for (const QString &language : AppLocalizations::supportedLanguageCodes()) {
            AppLocalizations::setCurrent(loaded(language));
            // Collects the texts of one language; two kinds with the same wording would collapse
            // into one entry.
            QSet<QString> texts;
            for (FailureKind kind : kinds) {
                const QString text = failureKindText(kind);
                QVERIFY2(!text.isEmpty(), qPrintable(language));
                // A bracket would betray a raw code in the text, in the style of "[unavailable]".
                QVERIFY2(!text.contains(QLatin1Char('[')), qPrintable(text));
                texts.insert(text);
            }
            // Eight kinds must leave eight different texts. One kind borrowing another's wording
            // would leave seven.
            QCOMPARE(texts.size(), kinds.size());
        }
        // The loop proves only that texts exist and differ, so one sentence each in English and
        // Spanish is compared in full to show that the right table was read.
        AppLocalizations::setCurrent(loaded(QStringLiteral("en")));
        QCOMPARE(failureKindText(FailureKind::Unreachable),
                 QStringLiteral("The service cannot be reached. Check your Internet connection and try again."));
        AppLocalizations::setCurrent(loaded(QStringLiteral("es")));
        QCOMPARE(failureKindText(FailureKind::TimedOut),
                 QStringLiteral("El servicio tarda demasiado en responder. Compruebe su conexión y vuelva a "
                                "intentarlo."));
    }

    // A function's own message is for the owner; the call's own failures are not.
    void functionMessages_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");

        // The third column is what the page shows: the function's own message, the text for the
        // code, or the fallback passed in by the page.
        QTest::newRow("refused with a message") << "invalid-argument"
                                                << "Code expiré, demandez-en un nouveau."
                                                << "Code expiré, demandez-en un nouveau.";
        QTest::newRow("refused without one") << "failed-precondition"
                                             << ""
                                             << "Repli de la page.";
        // A rate limit set by the function keeps its own words, although the same code on a
        // CloudError reads as busy.
        QTest::newRow("rate limited") << "resource-exhausted"
                                      << "Trop de codes demandés."
                                      << "Trop de codes demandés.";
        QTest::newRow("no answer") << "unavailable"
                                   << "Connection refused" << kFrUnreachable;
        // An empty message leads to the page's fallback even for a code that has its own text, so
        // emptiness outranks the code here. failureMessage differs: it has no fallback argument
        // and uses the text for the code.
        QTest::newRow("no answer, no message") << "unavailable"
                                               << ""
                                               << "Repli de la page.";
        QTest::newRow("too slow") << "deadline-exceeded"
                                  << "HTTP 504" << kFrTimedOut;
        // The code inside the message must not be read: "internal" gives the general text, not the
        // one for an unreachable service.
        QTest::newRow("crashed") << "internal"
                                 << "[unavailable] Another program is writing the local database" << kFrOther;
    }

    void functionMessages()
    {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        // No table is current at this point, so the texts chosen by code are expected in French.
        QCOMPARE(functionFailureMessage(functions::FunctionError(code, message), QStringLiteral("Repli de la page.")),
                 shown);
    }

    // A null exception_ptr means that nothing failed. It has to be caught before any rethrow,
    // because std::rethrow_exception on null is undefined behaviour.
    void noFailureNoText() { QCOMPARE(failureMessage(nullptr), QString()); }
};

QTEST_GUILESS_MAIN(FailureMessageTest)
#include "failure_message_test.moc"
