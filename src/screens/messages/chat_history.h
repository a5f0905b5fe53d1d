#pragma once

#include "models/message_model.h"

#include <QList>

#include <optional>

// The messages one chat shows: the live page (the latest messages, kept up to date) after the
// older pages read as the owner scrolls up, each message once, oldest first. A message that a
// newer one pushes out of the live page joins the older ones, so that it stays on show.
class ChatHistory
{
public:
    // `pageSize` is the size of a full live page.
    explicit ChatHistory(qsizetype pageSize);

    void setLive(QList<MessageModel> live);
    bool hasLive() const { return m_hasLive; }
    // A page read before the oldest shown, oldest first, put in front.
    void putOlder(const QList<MessageModel> &page);

    QList<MessageModel> merged() const;
    bool isEmpty() const { return m_older.isEmpty() && m_live.isEmpty(); }
    // The sentAt of the oldest message shown: where the next older page ends.
    std::optional<cloud::Timestamp> oldestSentAt() const;

private:
    qsizetype m_pageSize;
    bool m_hasLive = false;
    QList<MessageModel> m_older;
    QList<MessageModel> m_live;
};
