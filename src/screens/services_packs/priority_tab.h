#pragma once

#include "models/team_member_model.h"
#include "platform/cloud/value.h"

#include <QList>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// The priority tab: for each service that active members perform, its members in their rank,
// each movable one place up or down.
class PriorityTab : public QWidget
{
    Q_OBJECT
public:
    explicit PriorityTab(QWidget *parent = nullptr);

    void setData(const QList<cloud::ValueMap> &services, const QList<TeamMemberModel> &team);

Q_SIGNALS:
    // The member at `index` of the card of the service at `servicePosition`, moved by `step`.
    void moveRequested(qsizetype servicePosition, const QList<TeamMemberModel> &members, qsizetype index, int step);

private:
    struct Card
    {
        qsizetype servicePosition = -1;
        QList<TeamMemberModel> members;
        QWidget *widget = nullptr;
        QLabel *name = nullptr;
        QLabel *details = nullptr;
        QLabel *count = nullptr;
        QList<QLabel *> memberNames;
    };

    void refresh();
    // The frame of a card for that many members; fill() gives it its texts.
    Card card(qsizetype cardIndex, qsizetype servicePosition, qsizetype memberCount);
    void fill(Card &card, const QList<TeamMemberModel> &members) const;

    QList<cloud::ValueMap> m_services;
    QList<TeamMemberModel> m_team;
    QLabel *m_message;
    QScrollArea *m_scroll;
    QLabel *m_hint;
    QVBoxLayout *m_cardColumn;
    QList<Card> m_cards;
};
