#pragma once

#include "platform/cloud/value.h"
#include "platform/ui/card.h"

class QLabel;
class QToolButton;

// One pack of the packs tab: badge, name, edit and delete buttons, the included services, and
// the price with the original price and the discount when there is one.
class PackCard : public ui::Card
{
    Q_OBJECT
public:
    explicit PackCard(QWidget *parent = nullptr);

    void setEntry(const cloud::ValueMap &entry, qsizetype position, const QString &currency);
    qsizetype position() const { return m_position; }

Q_SIGNALS:
    void editRequested(qsizetype position);
    void deleteRequested(qsizetype position);

private:
    qsizetype m_position = -1;
    QLabel *m_badge;
    QLabel *m_name;
    QToolButton *m_edit;
    QToolButton *m_delete;
    QLabel *m_services;
    QLabel *m_original;
    QLabel *m_price;
    QLabel *m_discount;
};
