#pragma once

#include "platform/cloud/database.h"
#include "platform/storage/storage.h"

#include <QCoro/QCoroTask>
#include <QList>

namespace auth {
class Auth;
}

// The deletion of the signed-in account with everything it owns: its appointments as a client
// with their private contacts, its notifications and points, its salon with the team, the
// salon's appointments (and their contacts), promotions, expenses, reviews, waiting list and
// stock (the salon document after them), its conversations with their messages, its profile
// photo, its phone sign-in, then its profile and last the account. The recent sign-in that the
// last step needs is checked before anything is deleted. Deletions go in batches of at most
// 500 writes.
class AccountDeletion
{
public:
    AccountDeletion(auth::Auth &auth, cloud::Database database, storage::Storage storage);

    // Fails with "Non connecté" when no account is signed in. A failed step stops the
    // deletion; what was deleted before stays deleted.
    QCoro::Task<void> run() const;

private:
    // Every document of the query; with its private contact when it is an appointment.
    QCoro::Task<void> deleteQueryDocs(cloud::Query query, bool withContacts = false) const;
    // Groups whose writes share a batch, so that a document never outlives its contact.
    QCoro::Task<void> deleteInBatches(QList<QList<cloud::DocumentReference>> groups) const;

    auth::Auth *m_auth;
    cloud::Database m_database;
    storage::Storage m_storage;
};
