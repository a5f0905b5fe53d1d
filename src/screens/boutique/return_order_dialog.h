#pragma once

#include "models/order_model.h"
#include "widgets/desktop_dialog.h"

#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;
class ReturnLine;
namespace ui {
class ProgressRing;
}

// Records a returned delivery: the owner ticks the products that came back in good condition,
// and their stock is given back.
class ReturnOrderDialog : public DesktopDialog
{
    Q_OBJECT
public:
    static constexpr int kWidth = 460;

    explicit ReturnOrderDialog(OrderModel order, QWidget *parent = nullptr);

    // The ticked products, in the order they were ticked (line order at first).
    const QStringList &returnedIds() const { return m_returnedIds; }

private:
    void toggle(const QString &productId);
    void refresh();
    void confirm();
    void setBusy(bool busy);

    OrderModel m_order;
    QStringList m_returnedIds;
    QList<ReturnLine *> m_rows;
    QLabel *m_summary;
    QPushButton *m_cancel;
    QPushButton *m_confirm;
    ui::ProgressRing *m_ring;
    bool m_busy = false;
};
