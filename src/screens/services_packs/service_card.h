#pragma once

#include "screens/services_packs/entry_card.h"

#include <QList>

class QLabel;
class QToolButton;
class QWidget;

namespace ui {
class FlowLayout;
}

// One service of the services tab: name and options badge, category, duration and price, the
// edit and delete buttons, and the members who perform it. Shows the entry at one position of
// the salon's services; a new salon value refills it in place.
class ServiceCard : public EntryCard
{
    Q_OBJECT
public:
    explicit ServiceCard(QWidget *parent = nullptr);

    void setEntry(const cloud::ValueMap &entry, qsizetype position, const QString &currency) override;

private:
    QLabel *m_name;
    QLabel *m_optionsBadge;
    QLabel *m_category;
    QLabel *m_duration;
    QLabel *m_price;
    QToolButton *m_edit;
    QToolButton *m_delete;
    QWidget *m_members;
    ui::FlowLayout *m_memberTags;
    QList<QLabel *> m_memberNames;
};
