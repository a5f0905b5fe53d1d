#pragma once

#include "models/salon_model.h"
#include "models/team_member_model.h"
#include "platform/state/async_value.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;
class WriteGuard;

// The team by service: one card per service the clients can book, listing the members who
// perform it in the order the automatic assignment tries them, each movable one place up or
// down. A move stores the service's memberPriority as the rows' names in their new order.
class ServicePriorityView : public QWidget
{
    Q_OBJECT
public:
    explicit ServicePriorityView(QWidget *parent = nullptr);

    void present(const state::AsyncValue<std::optional<SalonModel>> &salon,
                 const state::AsyncValue<QList<TeamMemberModel>> &team);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The cards are made only for a view on show: the member grid is the page's first view.
    void rebuildWhenShown();
    void rebuild();
    QWidget *serviceCard(qsizetype serviceIndex, const cloud::ValueMap &service, const QList<TeamMemberModel> &rows);
    // serviceIndex is the entry's place in the salon's whole services list.
    QCoro::Task<> moveMember(qsizetype serviceIndex, QString serviceName, QList<TeamMemberModel> rows, int index,
                             int step);

    std::optional<SalonModel> m_salon;
    QList<TeamMemberModel> m_team;
    QStackedWidget *m_states;
    QLabel *m_message;
    QWidget *m_list;
    QVBoxLayout *m_cards;
    WriteGuard *m_guard;
    bool m_stale = false;
};
