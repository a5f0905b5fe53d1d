#pragma once

#include "providers/provider_fixture.h"

#include "models/team_member_model.h"
#include "platform/cloud/backend.h"
#include "platform/cloud/value.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <memory>

class QWidget;

// The embedded backend of ProviderFixture behind a switch that makes chosen commits fail.
class FailingBackend : public cloud::Backend
{
public:
    explicit FailingBackend(std::shared_ptr<cloud::Backend> inner) : m_inner(std::move(inner)) {}

    // Commits that write a document whose path starts with prefix fail with "unavailable"; an
    // empty prefix makes every commit fail; nothing lets them all through.
    void failWritesTo(std::optional<QString> prefix) { m_failing = std::move(prefix); }
    int failedCommits() const { return m_failedCommits; }

    QCoro::Task<std::optional<cloud::DocumentData>> getDocument(QString path, TransactionId transaction = {}) override;
    QCoro::Task<QList<cloud::DocumentData>> runQuery(cloud::QuerySpec query, TransactionId transaction = {}) override;
    QCoro::Task<qint64> runCount(cloud::QuerySpec query) override;
    QCoro::Task<cloud::Timestamp> commit(QList<cloud::Write> writes, TransactionId transaction = {}) override;
    QCoro::Task<TransactionId> beginTransaction() override;
    QCoro::Task<void> rollback(TransactionId transaction) override;
    Subscription listenDocument(QString path, DocumentCallback onSnapshot, ErrorCallback onError) override;
    Subscription listenQuery(cloud::QuerySpec query, QueryCallback onSnapshot, ErrorCallback onError) override;

private:
    std::shared_ptr<cloud::Backend> m_inner;
    std::optional<QString> m_failing;
    int m_failedCommits = 0;
};

// An owner signed in on the embedded backend with a salon of their own and its team; writes that
// can be made to fail; the callable functions recorded; pictures in the embedded storage.
class CatalogueFixture
{
public:
    CatalogueFixture();

    ProviderFixture &backend() { return m_backend; }
    FailingBackend &writes() { return *m_failing; }

    // A new owner signed in, with a salon holding the given keys; returns the salon's identifier.
    QString signInOwner(const cloud::ValueMap &salonFields = {});
    void signOut();
    void addMember(const QString &salonId, const QString &memberId, const QString &name, const QStringList &services,
                   bool active = true);

    // The stored salon document's fields.
    cloud::ValueMap salon(const QString &salonId) const;
    cloud::ValueList storedList(const QString &salonId, const QString &key) const;
    void patchSalon(const QString &salonId, const cloud::ValueMap &fields);

    // The names of the callable functions called so far.
    const QStringList &functionCalls() const;
    void clearFunctionCalls();

    // A picture uploaded to the storage; its download address.
    QString storeImage(const QString &objectPath);
    static bool imageExists(const QString &url);

private:
    ProviderFixture m_backend;
    std::shared_ptr<FailingBackend> m_failing;
    QTemporaryDir m_files;
};

// The shown widget of that type and name under root.
template<typename T>
T *visibleChild(const QWidget *root, const QString &name)
{
    for (T *widget : root->template findChildren<T *>(name)) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The widget of that name inside the open dialog frame, if any.
QWidget *openDialog(const QString &contentName);

// A top-level window of the desktop's size holding one page.
class PageWindow
{
public:
    PageWindow();
    ~PageWindow();
    void setPage(QWidget *page);
    QWidget &window() { return *m_window; }
    // The shown widget of that type and name, waited for a few seconds; null when it never shows.
    template<typename T = QWidget>
    T *waitFor(const QString &name)
    {
        T *found = nullptr;
        if (!QTest::qWaitFor([&] { return (found = visibleChild<T>(m_window.get(), name)) != nullptr; }, 5000))
            return nullptr;
        return found;
    }
    // The text of the transient message on show, or nothing.
    QString message() const;
    int messageKind() const; // ui::MessageKind, -1 without message

private:
    std::unique_ptr<QWidget> m_window;
};

// A click in the middle of widget, which must exist.
void click(QWidget *widget);
// The widget `name` inside the open dialog `dialog`, once both are shown.
template<typename T = QWidget>
T *inDialog(const QString &dialog, const QString &name)
{
    QWidget *content = openDialog(dialog);
    return content ? visibleChild<T>(content, name) : nullptr;
}
