#pragma once

#include "models/charge_model.h"

#include <QAbstractListModel>
#include <QList>

// The charges of the month shown, in the order loaded (newest first), for the charges list.
class ChargeListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        TitleRole = Qt::UserRole + 1, // the stored type
        SubtitleRole, // category · label
        AmountRole, // the amount with the salon's currency
        FixedRole, // true when the category is "Fixe"
        IdRole,
    };

    explicit ChargeListModel(QObject *parent = nullptr);

    // A load replaces the whole list.
    void setCharges(QList<ChargeModel> charges, QString currency);
    const QList<ChargeModel> &charges() const { return m_charges; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<ChargeModel> m_charges;
    QString m_currency;
};
