#pragma once

#include "models/message_model.h"
#include "models/team_member_model.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QWidget>

#include <optional>

class DesktopDialog;
class QLineEdit;
class QPushButton;
class WriteGuard;

namespace ui {
class ChoiceChip;
}

// The content of the "Créer la prestation" dialog: the service's name, price and duration and
// the member who will perform it. "Confirmer" approves the request and adds the service,
// reserved to the client, to the salon in one transaction, then closes the dialog with true;
// a missing or non-positive price does nothing, a failure leaves the dialog as it was.
class ApproveRequestForm : public QWidget
{
    Q_OBJECT
public:
    ApproveRequestForm(QString conversationId, QString salonId, MessageModel request,
                       QList<TeamMemberModel> activeMembers, QWidget *parent = nullptr);

    // The dialog around the form, with its two actions.
    static DesktopDialog *dialog(ApproveRequestForm *form);

    std::optional<TeamMemberModel> chosenMember() const;

private:
    QCoro::Task<> confirm();
    void choose(int index);

    QString m_conversationId;
    QString m_salonId;
    MessageModel m_request;
    QList<TeamMemberModel> m_members;
    int m_chosen = -1;
    QLineEdit *m_name;
    QLineEdit *m_price;
    QLineEdit *m_duration;
    QList<ui::ChoiceChip *> m_memberChips;
    QPushButton *m_confirmButton = nullptr;
    WriteGuard *m_guard;
};
