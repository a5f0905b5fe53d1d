#include "services/private_contact_merge.h"

#include "models/document_reader.h"

#include <QHash>
#include <QQueue>
#include <exception>
#include <memory>
#include <variant>
#include <vector>

namespace {

const QString walkInClient = QStringLiteral("walk-in");
// About what one turn of the interface thread reads well within a frame.
constexpr qsizetype kReadsAtOnce = 100;

struct Contact
{
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<QString> managementToken;
};

struct ContactCache
{
    QHash<QString, Contact> contacts; // management tokens are never cached
    // Bumped at every clear, so that a read started before sign-out fills nothing after it.
    quint64 generation = 0;
};

ContactCache &contactCache()
{
    static ContactCache cache;
    return cache;
}

bool isRegisteredClient(const QString &clientId)
{
    return !clientId.isEmpty() && clientId != walkInClient;
}

// Nothing when the document is missing, unreadable or holds a value of the wrong type.
QCoro::Task<std::optional<Contact>> readContact(cloud::Database database, QString appointmentId)
{
    try {
        const cloud::DocumentSnapshot snapshot =
            co_await database.doc(QStringLiteral("appointments/%1/private/contact").arg(appointmentId)).get();
        if (!snapshot.exists())
            co_return std::nullopt;
        const DocumentReader reader(snapshot.path(), snapshot.data());
        Contact contact;
        contact.name = reader.optionalString(QStringLiteral("clientName"));
        contact.phone = reader.optionalString(QStringLiteral("clientPhone"));
        contact.managementToken = reader.optionalString(QStringLiteral("managementToken"));
        co_return contact;
    } catch (...) {
        co_return std::nullopt;
    }
}

// What the contact holds, set in place: a copy of the record would cost more than the merge.
void fillContact(AppointmentModel &record, const Contact &contact)
{
    if (contact.name)
        record.clientName = contact.name;
    if (contact.phone)
        record.clientPhone = contact.phone;
    if (contact.managementToken)
        record.managementToken = contact.managementToken;
}

using Arrival = std::variant<cloud::QuerySnapshot, std::exception_ptr>;

struct Pipeline
{
    PrivateContactMerge::Arrange arrange = nullptr;
    Stream<QList<AppointmentModel>>::OnData onData;
    Stream<QList<AppointmentModel>>::OnError onError;
    QQueue<Arrival> waiting;
    bool draining = false;
    bool cancelled = false;
    Subscription upstream;
};

QCoro::Task<void> drain(PrivateContactMerge merge, std::shared_ptr<Pipeline> pipeline)
{
    pipeline->draining = true;
    try {
        while (!pipeline->cancelled && !pipeline->waiting.isEmpty()) {
            const Arrival arrival = pipeline->waiting.dequeue();
            if (const auto *failure = std::get_if<std::exception_ptr>(&arrival)) {
                pipeline->onError(*failure);
                continue;
            }
            std::optional<QList<AppointmentModel>> records;
            std::exception_ptr failure;
            try {
                records = co_await merge.enrich(std::get<cloud::QuerySnapshot>(arrival).docs());
            } catch (...) {
                failure = std::current_exception();
            }
            if (pipeline->cancelled)
                break;
            if (failure) {
                pipeline->onError(failure);
                continue;
            }
            if (pipeline->arrange)
                pipeline->arrange(*records);
            pipeline->onData(*records);
        }
    } catch (...) {
        // A watcher's callback threw; nothing here can report it further.
    }
    pipeline->draining = false;
}

void arrive(const PrivateContactMerge &merge, const std::weak_ptr<Pipeline> &weakPipeline, Arrival arrival)
{
    const auto pipeline = weakPipeline.lock();
    if (!pipeline || pipeline->cancelled)
        return;
    pipeline->waiting.enqueue(std::move(arrival));
    if (!pipeline->draining)
        drain(merge, pipeline);
}

} // namespace

PrivateContactMerge::PrivateContactMerge(cloud::Database database) : m_database(std::move(database)) {}

QCoro::Task<QList<AppointmentModel>> PrivateContactMerge::enrich(QList<cloud::DocumentSnapshot> documents,
                                                                 Contacts contacts) const
{
    auto merging = merge(records(documents), contacts);
    QList<AppointmentModel> merged = co_await std::move(merging);
    co_return merged;
}

QList<AppointmentModel> PrivateContactMerge::records(const QList<cloud::DocumentSnapshot> &documents)
{
    QList<AppointmentModel> records;
    records.reserve(documents.size());
    for (const cloud::DocumentSnapshot &document : documents)
        records.append(AppointmentModel::fromDocument(document));
    return records;
}

QCoro::Task<QList<AppointmentModel>> PrivateContactMerge::merge(QList<AppointmentModel> records,
                                                                Contacts contacts) const
{
    const cloud::Database database = m_database;
    const quint64 generation = contactCache().generation;

    // The reads of a group start before the first one is awaited, so they run together; a
    // group at a time, so that a period of unknown clients never holds the interface thread
    // for long, and the clients met in one group come from the cache in the next.
    qsizetype next = 0;
    while (next < records.size()) {
        std::vector<std::pair<qsizetype, QCoro::Task<std::optional<Contact>>>> reads;
        for (; next < records.size() && qsizetype(reads.size()) < kReadsAtOnce; ++next) {
            const AppointmentModel &record = records.at(next);
            if (record.clientName || record.clientPhone)
                continue;
            if (isRegisteredClient(record.clientId)) {
                const auto cached = contactCache().contacts.constFind(record.clientId);
                if (cached != contactCache().contacts.cend()) {
                    fillContact(records[next], *cached);
                    continue;
                }
            } else if (contacts == Contacts::registeredClients) {
                continue;
            }
            reads.emplace_back(next, readContact(database, record.id));
        }
        for (auto &[index, read] : reads) {
            const std::optional<Contact> contact = co_await read;
            if (!contact)
                continue;
            AppointmentModel &record = records[index];
            // A contact without name and phone would hide the client's name from every later
            // appointment, so only a useful one is remembered.
            if (isRegisteredClient(record.clientId) && (contact->name || contact->phone)
                && contactCache().generation == generation)
                contactCache().contacts.insert(record.clientId, Contact{contact->name, contact->phone, std::nullopt});
            fillContact(record, *contact);
        }
    }
    co_return records;
}

Stream<QList<AppointmentModel>> PrivateContactMerge::enrichEach(Stream<cloud::QuerySnapshot> results,
                                                                Arrange arrange) const
{
    const PrivateContactMerge merge = *this;
    return Stream<QList<AppointmentModel>>([merge, results, arrange](Stream<QList<AppointmentModel>>::OnData onData,
                                                                     Stream<QList<AppointmentModel>>::OnError onError) {
        auto pipeline = std::make_shared<Pipeline>();
        pipeline->arrange = arrange;
        pipeline->onData = std::move(onData);
        pipeline->onError = std::move(onError);
        const std::weak_ptr<Pipeline> weak = pipeline;
        pipeline->upstream =
            results.listen([merge, weak](const cloud::QuerySnapshot &result) { arrive(merge, weak, result); },
                           [merge, weak](std::exception_ptr failure) { arrive(merge, weak, failure); });
        return Subscription([pipeline] {
            pipeline->cancelled = true;
            pipeline->waiting.clear();
            pipeline->upstream.cancel();
        });
    });
}

void PrivateContactMerge::clearCache()
{
    ContactCache &cache = contactCache();
    cache.contacts.clear();
    ++cache.generation;
}
