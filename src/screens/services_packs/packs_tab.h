#pragma once

#include "platform/cloud/value.h"

#include <QList>
#include <QWidget>

class EntryCardList;
class QLabel;

// The packs tab: one card per pack in stored order, or the empty state.
class PacksTab : public QWidget
{
    Q_OBJECT
public:
    explicit PacksTab(QWidget *parent = nullptr);

    void setPacks(const QList<cloud::ValueMap> &packs, const QString &currency);

Q_SIGNALS:
    void editRequested(qsizetype position);
    void deleteRequested(qsizetype position);

private:
    void refresh();

    QList<cloud::ValueMap> m_packs;
    QString m_currency;
    QWidget *m_empty;
    QLabel *m_emptyText;
    EntryCardList *m_list;
};
