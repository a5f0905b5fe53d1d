#pragma once

#include "models/order_model.h"

#include <QCoro/QCoroTask>
#include <QFrame>
#include <QPointer>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class WriteGuard;

// One shop order: who ordered what, how it is handed over, its total and status, and the
// actions that move it on. Every row has a fixed height, so a list can size a card from its
// number of lines alone.
class OrderCard : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kLineHeight = 22;

    explicit OrderCard(QWidget *parent = nullptr);

    void setOrder(const OrderModel &order, const QString &currency);
    const OrderModel &order() const { return m_order; }

    static int heightFor(qsizetype lineCount);

private:
    void rebuildLines();
    void rebuildActions();
    void changeStatus(const QString &status);
    // Refused when the stored order is no longer in `shown`: the card then shows the stored
    // status and a red message says the order changed.
    static QCoro::Task<void> applyStatus(QPointer<OrderCard> card, QString orderId, QString status, QString shown);
    void openReturn();

    OrderModel m_order;
    QString m_currency;
    QLabel *m_clientName;
    QLabel *m_clientPhone;
    QLabel *m_chip;
    QVBoxLayout *m_lines;
    QLabel *m_deliveryIcon;
    QLabel *m_delivery;
    QLabel *m_createdAt;
    QLabel *m_total;
    QLabel *m_feeNote;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
    QPushButton *m_handOver;
    QPushButton *m_return;
    WriteGuard *m_guard;
};
