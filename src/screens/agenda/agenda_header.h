#pragma once

#include "models/team_member_model.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class MemberAvatar;

// The band over the agenda's columns: each active member's avatar in the column's colour and
// first name, one column wide, in the columns' order.
class AgendaHeader : public QWidget
{
    Q_OBJECT
public:
    explicit AgendaHeader(QWidget *parent = nullptr);

    void setMembers(const QList<TeamMemberModel> &activeMembers, double columnWidth);
    // The first names on show, in column order.
    QStringList names() const;
    // In this widget's coordinates, mirrored in a right-to-left layout.
    QRect cellRect(int index) const;
    QList<MemberAvatar *> avatars() const { return m_avatars; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeAvatars();
    QRect nameRect(int index) const;

    QList<TeamMemberModel> m_members;
    QList<MemberAvatar *> m_avatars;
    double m_columnWidth = 0;
};
