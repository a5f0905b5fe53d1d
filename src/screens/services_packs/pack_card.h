#pragma once

#include "screens/services_packs/entry_card.h"

class QLabel;
class QToolButton;

// One pack of the packs tab: badge, name, edit and delete buttons, the included services, and
// the price with the original price and the discount when there is one.
class PackCard : public EntryCard
{
    Q_OBJECT
public:
    explicit PackCard(QWidget *parent = nullptr);

    void setEntry(const cloud::ValueMap &entry, qsizetype position, const QString &currency) override;

private:
    QLabel *m_badge;
    QLabel *m_name;
    QToolButton *m_edit;
    QToolButton *m_delete;
    QLabel *m_services;
    QLabel *m_original;
    QLabel *m_price;
    QLabel *m_discount;
};
