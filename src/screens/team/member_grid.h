#pragma once

#include "models/team_member_model.h"

#include <QHash>
#include <QList>
#include <QWidget>

class MemberCard;

// The team's cards in a fixed number of equal columns, each as high as a card is for the
// column's width, inside a scrolling view. A card is made when its place first comes into view
// and kept afterwards: a large team costs only the cards the owner scrolls to.
class MemberGrid : public QWidget
{
    Q_OBJECT
public:
    MemberGrid(int columns, int gap, QWidget *parent = nullptr);

    // Cards follow their member by identifier, showing the member as given.
    void setMembers(const QList<TeamMemberModel> &members);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void memberClicked(const TeamMemberModel &member);

protected:
    bool event(QEvent *event) override;

private:
    QRect cell(int index) const;
    int cardHeight(int width) const;
    // Places the cards made, and makes those whose place is in view.
    void placeCards();

    int m_columns;
    int m_gap;
    QList<TeamMemberModel> m_members;
    QHash<QString, MemberCard *> m_cards;
};
