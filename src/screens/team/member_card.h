#pragma once

#include "models/team_member_model.h"

#include <QAbstractButton>

class QHBoxLayout;
class QLabel;
class MemberAvatar;

// One member of the team as a card: photo or initials, name, role and the number of services
// the member performs. A click emits clicked().
class MemberCard : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr double kAspectRatio = 2.2;

    explicit MemberCard(const TeamMemberModel &member, QWidget *parent = nullptr);

    const TeamMemberModel &member() const { return m_member; }
    void setMember(const TeamMemberModel &member);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void refresh();

    TeamMemberModel m_member;
    QHBoxLayout *m_row;
    MemberAvatar *m_avatar = nullptr;
    QLabel *m_name;
    QLabel *m_role;
    QLabel *m_services;
    QLabel *m_chevron;
    bool m_hovered = false;
};
