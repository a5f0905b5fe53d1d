#pragma once

#include "models/client_summary_model.h"

#include <QWidget>

class ClientRowDelegate;
class ClientTableModel;
class QListView;

// The clients table: a white card with the column titles over the rows, one per summary, built
// as they scroll into view. A row click asks for the client's detail; its WhatsApp button opens
// the client's chat.
class ClientTable : public QWidget
{
    Q_OBJECT
public:
    explicit ClientTable(QWidget *parent = nullptr);

    ClientTableModel *model() const { return m_model; }
    QListView *view() const { return m_view; }
    void setCurrency(const QString &currency);

Q_SIGNALS:
    void detailRequested(const ClientSummaryModel &summary);

private:
    ClientTableModel *m_model;
    ClientRowDelegate *m_delegate;
    QListView *m_view;
};
