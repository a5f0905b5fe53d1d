#pragma once

#include "platform/cloud/value.h"
#include "screens/services_packs/service_filter.h"

#include <QList>
#include <QWidget>

class EntryCardList;
class QHBoxLayout;
class QLabel;

namespace ui {
class ChoiceChip;
}

// The services tab: filter pills over the cards of the listed services. The filter lasts for the
// page's life; a new salon value refills the cards in place, keeping the scroll position.
class ServicesTab : public QWidget
{
    Q_OBJECT
public:
    explicit ServicesTab(QWidget *parent = nullptr);

    void setServices(const QList<cloud::ValueMap> &services, const QString &currency);
    const ServiceFilter &filter() const { return m_filter; }

Q_SIGNALS:
    void editRequested(qsizetype position);
    void deleteRequested(qsizetype position);

private:
    void refresh();
    void refreshPills();
    void refreshCards();
    void choose(const ServiceFilter &filter);

    QList<cloud::ValueMap> m_services;
    QString m_currency;
    ServiceFilter m_filter;

    QWidget *m_empty;
    QLabel *m_emptyText;
    QWidget *m_content;
    QHBoxLayout *m_pillRow;
    QList<ui::ChoiceChip *> m_pills;
    QStringList m_pillKeys;
    EntryCardList *m_list;
};
