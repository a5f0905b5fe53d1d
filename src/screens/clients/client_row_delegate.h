#pragma once

#include "models/client_summary_model.h"

#include <QStyledItemDelegate>

class ClientTableModel;

// Paints one row of the clients table and reports clicks: on the WhatsApp button of a client
// with a phone, or anywhere else on the row.
class ClientRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 56;
    static constexpr int kButtonSize = 36;

    ClientRowDelegate(ClientTableModel *model, QObject *parent = nullptr);

    void setCurrency(const QString &currency) { m_currency = currency; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where a row's WhatsApp button is drawn.
    static QRect whatsappButton(const QRect &row, Qt::LayoutDirection direction);

Q_SIGNALS:
    void rowClicked(int row);
    void whatsappClicked(int row);

private:
    ClientTableModel *m_model;
    QString m_currency = QStringLiteral("MAD");
};
