/*
 * Stands a test environment on top of an in-process cloud: it seeds accounts, salons, members and
 * images, and offers helpers to show a page, find dialogs and click. Constructing the fixture
 * installs two process-wide defaults, a wrapper round the test database that can refuse chosen
 * commits and a functions backend that records calls. Code under test that uses those defaults
 * therefore meets both without being told. Asynchronous reads and uploads are awaited here, so
 * callers get plain values back.
 */
#include "catalogue/catalogue_fixture.h"

#include "platform/cloud/cloud_error.h"
#include "platform/cloud/database.h"
#include "platform/functions/functions.h"
#include "platform/storage/storage.h"
#include "platform/ui/transient_message.h"
#include "support/await_task.h"

#include <QApplication>
#include <QFile>
#include <QScrollArea>
#include <QTest>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Records every call and answers with an empty map, as the embedded functions do.
class RecordingFunctions : public functions::FunctionsBackend
{
public:
    // Drops the arguments, so a test can check which functions were called and in what order, but
    // not with what data.
    QCoro::Task<QVariantMap> call(QString name, QVariantMap) override
    {
        calls.append(name);
        co_return QVariantMap();
    }
    QStringList calls;
};

// Holds one recorder for the whole process, created on first use. Its list outlives any single
// fixture, so names from an earlier test stay until clearFunctionCalls() empties it.
std::shared_ptr<RecordingFunctions> &recorder()
{
    static std::shared_ptr<RecordingFunctions> functions = std::make_shared<RecordingFunctions>();
    return functions;
}

} // namespace

QCoro::Task<std::optional<cloud::DocumentData>> FailingBackend::getDocument(QString path, TransactionId transaction)
{
    return m_inner->getDocument(std::move(path), std::move(transaction));
}

QCoro::Task<QList<cloud::DocumentData>> FailingBackend::runQuery(cloud::QuerySpec query, TransactionId transaction)
{
    return m_inner->runQuery(std::move(query), std::move(transaction));
}

QCoro::Task<qint64> FailingBackend::runCount(cloud::QuerySpec query)
{
    return m_inner->runCount(std::move(query));
}

// Refuses the whole batch if a single write's path starts with the failing prefix, and does so
// before the inner backend sees it, so nothing is stored. The match is on plain text: the prefix
// "salons/s1" also stops a write to "salons/s10". As this is a coroutine, the error reaches the
// caller when the task is awaited, not at the call itself. A batch without writes passes through.
QCoro::Task<cloud::Timestamp> FailingBackend::commit(QList<cloud::Write> writes, TransactionId transaction)
{
    const bool fails = m_failing && std::any_of(writes.begin(), writes.end(), [this](const cloud::Write &write) {
                           return write.path.startsWith(*m_failing);
                       });
    if (fails) {
        // Counts the refusals made here; errors from the inner backend are not included.
        ++m_failedCommits;
        throw cloud::CloudError(cloud::ErrorCode::Unavailable, QStringLiteral("The test switched writes off"));
    }
    const cloud::Timestamp committed = co_await m_inner->commit(std::move(writes), std::move(transaction));
    co_return committed;
}

QCoro::Task<cloud::Backend::TransactionId> FailingBackend::beginTransaction()
{
    return m_inner->beginTransaction();
}

QCoro::Task<void> FailingBackend::rollback(TransactionId transaction)
{
    return m_inner->rollback(std::move(transaction));
}

Subscription FailingBackend::listenDocument(QString path, DocumentCallback onSnapshot, ErrorCallback onError)
{
    return m_inner->listenDocument(std::move(path), std::move(onSnapshot), std::move(onError));
}

Subscription FailingBackend::listenQuery(cloud::QuerySpec query, QueryCallback onSnapshot, ErrorCallback onError)
{
    return m_inner->listenQuery(std::move(query), std::move(onSnapshot), std::move(onError));
}

// The wrapper takes its inner backend from m_backend, so m_backend must be declared before
// m_failing in the class.
CatalogueFixture::CatalogueFixture() : m_failing(std::make_shared<FailingBackend>(m_backend.database().backend()))
{
    cloud::Database::setDefaultBackend(m_failing);
    functions::Functions::setDefaultBackend(recorder());
}

// Signs in last, so that code reacting to the sign-in finds the profile and the salon already
// seeded.
QString CatalogueFixture::signInOwner(const cloud::ValueMap &salonFields)
{
    const QString email = uniqueName(QStringLiteral("owner")) + QStringLiteral("@example.com");
    const QString uid = m_backend.createAccount(email);
    m_backend.seedProfile(uid, QStringLiteral("owner"));
    const QString salonId = m_backend.seedSalon(uid, salonFields);
    m_backend.signIn(email);
    return salonId;
}

void CatalogueFixture::signOut()
{
    if (m_backend.auth().currentUser())
        m_backend.signOut();
}

void CatalogueFixture::addMember(const QString &salonId, const QString &memberId, const QString &name,
                                 const QStringList &services, bool active)
{
    cloud::ValueList assigned;
    for (const QString &service : services)
        assigned.append(service);
    // Members all get the same createdAt, so sorting by that field alone cannot tell them apart.
    m_backend.put(QStringLiteral("salons/%1/teamMembers/%2").arg(salonId, memberId),
                  {{QStringLiteral("salonId"), salonId},
                   {QStringLiteral("name"), name},
                   {QStringLiteral("role"), QStringLiteral("member")},
                   {QStringLiteral("isActive"), active},
                   {QStringLiteral("assignedServiceNames"), assigned},
                   {QStringLiteral("createdAt"), cloud::Timestamp{1700000000, 0}}});
}

// Reads the document afresh on each call, so a test sees what is stored now rather than an earlier
// copy.
cloud::ValueMap CatalogueFixture::salon(const QString &salonId) const
{
    return test::await(m_backend.database().doc(QStringLiteral("salons/") + salonId).get()).data();
}

cloud::ValueList CatalogueFixture::storedList(const QString &salonId, const QString &key) const
{
    return salon(salonId).value(key).toList();
}

void CatalogueFixture::patchSalon(const QString &salonId, const cloud::ValueMap &fields)
{
    m_backend.patch(QStringLiteral("salons/") + salonId, fields);
}

// Returns a reference to the live list: later calls add to it and clearFunctionCalls() empties it.
// Copy it to compare before and after.
const QStringList &CatalogueFixture::functionCalls() const
{
    return recorder()->calls;
}

void CatalogueFixture::clearFunctionCalls()
{
    recorder()->calls.clear();
}

// The content is four bytes of text, not a decodable picture. Returns an empty string if the local
// file cannot be written.
QString CatalogueFixture::storeImage(const QString &objectPath)
{
    const QString file = m_files.filePath(uniqueName(QStringLiteral("image")) + QStringLiteral(".jpg"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write("jpeg") != 4)
        return QString();
    // Closing flushes the buffered bytes, so the upload reads a complete file.
    out.close();
    return test::await(storage::Storage::instance().putFile(objectPath, file));
}

// Works for file URLs; for another scheme toLocalFile() gives an empty path and the answer is
// false.
bool CatalogueFixture::imageExists(const QString &url)
{
    return QFile::exists(QUrl(url).toLocalFile());
}

// Searches every top-level window, since a dialog may be a window of its own. Returns null when
// none shows the content.
QWidget *openDialog(const QString &contentName)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (QWidget *found = visibleChild<QWidget>(window, contentName))
            return found;
    }
    return nullptr;
}

PageWindow::PageWindow() : m_window(std::make_unique<QWidget>())
{
    m_window->setObjectName(QStringLiteral("pageWindow"));
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_window->resize(1280, 800);
}

PageWindow::~PageWindow() = default;

void PageWindow::setPage(QWidget *page)
{
    // The layout makes the window the page's parent, so the window deletes it. A second call adds
    // a page below the first instead of replacing it.
    m_window->layout()->addWidget(page);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

// A message counts as visible only while its window is shown, so setPage() has to come first.
// Returns an empty string when none is showing.
QString PageWindow::message() const
{
    for (auto *shown : m_window->findChildren<ui::TransientMessage *>()) {
        if (shown->isVisible())
            return shown->text();
    }
    return QString();
}

// Uses -1 for "no message", since the kind itself is returned as a plain int.
int PageWindow::messageKind() const
{
    for (auto *shown : m_window->findChildren<ui::TransientMessage *>()) {
        if (shown->isVisible())
            return int(shown->kind());
    }
    return -1;
}

void click(QWidget *widget)
{
    QVERIFY2(widget, "no widget to click");
    // A click lands where the widget shows: bring it into the views that scroll it.
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        // Goes from the innermost scroll area outwards, so nested ones are each scrolled, with a
        // margin of 4 pixels.
        if (auto *scroll = qobject_cast<QScrollArea *>(parent))
            scroll->ensureWidgetVisible(widget, 4, 4);
    }
    // Lets pending layout and scroll events finish before the click is sent.
    QCoreApplication::processEvents();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}
