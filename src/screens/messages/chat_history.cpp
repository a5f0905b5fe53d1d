/*
 * Joins two lists of messages, both oldest first, into the one that a chat shows. setLive replaces
 * the live list and moves what scrolled out of it to the end of the older list; putOlder adds to
 * the front of the older list. Neither removes overlaps from the other list, so merged compares
 * identifiers when it joins them.
 */
#include "screens/messages/chat_history.h"

#include <QSet>

ChatHistory::ChatHistory(qsizetype pageSize) : m_pageSize(pageSize) {}

void ChatHistory::setLive(QList<MessageModel> live)
{
    // The live page is the latest pageSize messages: one that left it from its old end while
    // the page stayed full was pushed out by a newer one, not deleted.
    if (live.size() >= m_pageSize && !live.isEmpty()) {
        QSet<QString> kept;
        for (const MessageModel &message : live)
            kept.insert(message.id);
        // With a page size of 3, going from 1, 2, 3 to 2, 3, 4 moves 1 to the older list. Going to
        // 1, 2, 4 drops 3: it is later than the page's first message, so no newer one pushed it
        // out.
        for (const MessageModel &message : std::as_const(m_live)) {
            if (!kept.contains(message.id) && message.sentAt <= live.first().sentAt)
                m_older.append(message);
        }
    }
    m_live = std::move(live);
    m_hasLive = true;
}

void ChatHistory::putOlder(const QList<MessageModel> &page)
{
    QSet<QString> shown;
    for (const QList<MessageModel> *list : {&m_older, &m_live}) {
        for (const MessageModel &message : *list)
            shown.insert(message.id);
    }
    QList<MessageModel> front;
    front.reserve(page.size() + m_older.size());
    for (const MessageModel &message : page) {
        if (!shown.contains(message.id))
            front.append(message);
    }
    front.append(m_older);
    m_older = std::move(front);
}

QList<MessageModel> ChatHistory::merged() const
{
    QSet<QString> live;
    for (const MessageModel &message : m_live)
        live.insert(message.id);
    QList<MessageModel> all;
    all.reserve(m_older.size() + m_live.size());
    // The live copy wins over an older one of the same message, since it is the one kept up to
    // date.
    for (const MessageModel &message : m_older) {
        if (!live.contains(message.id))
            all.append(message);
    }
    all.append(m_live);
    return all;
}

std::optional<cloud::Timestamp> ChatHistory::oldestSentAt() const
{
    if (!m_older.isEmpty())
        return m_older.first().sentAt;
    if (!m_live.isEmpty())
        return m_live.first().sentAt;
    return std::nullopt;
}
