#pragma once

#include "screens/messages/chat_row.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRect>
#include <QStyledItemDelegate>

class ChatRowModel;

// Where the parts of one message's bubble go, in the coordinates of its row.
struct BubbleLayout
{
    QRect bubble;
    QRect head; // automatic replies: the robot and its label
    QRect image;
    QRect tag; // requests: "Demande personnalisée"
    QRect status; // requests answered: the status box
    QRect text;
    QRect time;
    QRect accept; // open requests of a client: the two answers
    QRect refuse;
    int height = 0;
};

// Paints a chat's rows, newest at the bottom: the owner's messages at the trailing edge in the
// accent green, the clients' at the leading edge in white, automatic replies centred; and
// reports clicks on a request's answers.
class MessageBubbleDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kImageWidth = 250;
    static constexpr int kProgressRowHeight = 40;

    MessageBubbleDelegate(ChatRowModel *model, const ChatContext *context, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

    // The bubble of `message` in a row of that rectangle (its height is free).
    BubbleLayout layout(const MessageModel &message, const QRect &row, Qt::LayoutDirection direction) const;
    // The status the bubble shows: the answer given here, else the stored one, else "pending".
    QString statusOf(const MessageModel &message) const;
    bool showsAnswers(const MessageModel &message) const;

Q_SIGNALS:
    void acceptClicked(const QString &messageId);
    void refuseClicked(const QString &messageId);

private:
    void paintBot(QPainter *painter, const MessageModel &message, const BubbleLayout &layout) const;
    void paintMessage(QPainter *painter, const MessageModel &message, const BubbleLayout &layout,
                      Qt::LayoutDirection direction) const;
    void paintProgress(QPainter *painter, const QRect &row) const;
    QSize imageSize(const MessageModel &message) const;

    struct CachedHeight
    {
        int width;
        Qt::LayoutDirection direction;
        QString status;
        bool hasPrice;
        int imageHeight;
        size_t textHash;
        int height;

        bool sameAs(const CachedHeight &other) const
        {
            return width == other.width && direction == other.direction && status == other.status
                && hasPrice == other.hasPrice && imageHeight == other.imageHeight && textHash == other.textHash;
        }
    };

    ChatRowModel *m_model;
    const ChatContext *m_context;
    QElapsedTimer m_spin;
    mutable QHash<QString, CachedHeight> m_heights;
};
