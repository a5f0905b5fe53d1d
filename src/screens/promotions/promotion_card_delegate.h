#pragma once

#include "platform/cloud/timestamp.h"
#include "screens/promotions/promotion_list_model.h"

#include <QStyledItemDelegate>

// Draws one promotion as a card of the promotions grid: the type's icon, the title with its
// status badge, the description, the discount, code, minimum and expiry, and at the far end the
// active switch (while not expired) over the delete button. Clicks on those two become signals.
class PromotionCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kCellMargin = 8; // half the 16 between cards

    explicit PromotionCardDelegate(QObject *parent = nullptr);

    void setCurrency(const QString &currency) { m_currency = currency; }
    void setNow(const cloud::Timestamp &now) { m_now = now; }

    // Where the switch and the delete button of the card in cell stand.
    static QRect switchRect(const QRect &cell, Qt::LayoutDirection direction);
    static QRect deleteRect(const QRect &cell, Qt::LayoutDirection direction);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    void toggleRequested(const PromotionModel &promotion, bool active);
    void deleteRequested(const PromotionModel &promotion);

protected:
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

private:
    QString m_currency = QStringLiteral("MAD");
    cloud::Timestamp m_now;
};
