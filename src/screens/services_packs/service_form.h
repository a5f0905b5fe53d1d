#pragma once

#include "models/team_member_model.h"
#include "platform/cloud/value.h"
#include "screens/services_packs/option_steps.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The working state of one opening of the service editor, and the entry it saves.
class ServiceForm
{
public:
    // The state for an entry (nothing: a new service) of a salon of that type, with the team
    // as it is when the editor opens.
    static ServiceForm open(const std::optional<cloud::ValueMap> &entry, const QString &salonType,
                            QList<TeamMemberModel> team);

    QString name;
    QString priceText;
    QString durationText;
    QString percentageText;
    QString category;
    QStringList categories; // of the salon's type
    QString paymentMode; // "none", "full" or "percentage"
    QStringList assigned; // in order, no duplicates
    QList<TeamMemberModel> team;
    bool optionsOn = false;
    OptionSteps steps;

    // The switch turned on: the first step when there is none.
    void turnOptionsOn();
    void toggleAssigned(const QString &memberName, bool assign);

    // Whether the price text reads as an amount (zero or more, within the bound). Empty counts as 0.
    bool priceIsValid() const;
    // Save is possible: a name and a valid price.
    bool canSave() const;

    // The entry to store. Editing keeps the old entry's other keys where they were, and a number
    // whose text the owner left as it opened keeps its stored value.
    cloud::ValueMap toEntry() const;

    const std::optional<cloud::ValueMap> &original() const { return m_original; }

private:
    std::optional<cloud::ValueMap> m_original;
    QString m_initialPrice;
    QString m_initialDuration;
    QString m_initialPercentage;
};
