#pragma once

#include "models/product_model.h"
#include "widgets/record_rows.h"

#include <QAbstractTableModel>

// The shop's products, one row each in the order of the live list, in six columns.
class ProductTableModel : public RecordRows<ProductModel, QAbstractTableModel>
{
public:
    enum Column { NameColumn, CategoryColumn, PriceColumn, StockColumn, StatusColumn, ActionsColumn, kColumnCount };
    enum Role { ActiveRole = Qt::UserRole + 1, ProductIdRole };

    explicit ProductTableModel(QObject *parent = nullptr);

    void setCurrency(const QString &currency);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The column titles follow the interface language.
    void retranslate();

    static QColor stockColor(qint64 stock, qint64 lowStockThreshold);

private:
    QString m_currency = QStringLiteral("MAD");
};
