/*
 * Turns a list of charges into read-only rows: setCharges() swaps the list and its currency
 * together, and data() builds the value of a role on request from the two.
 */
#include "screens/finances/charge_list_model.h"

#include "utils/currency_helper.h"

ChargeListModel::ChargeListModel(QObject *parent) : QAbstractListModel(parent) {}

void ChargeListModel::setCharges(QList<ChargeModel> charges, QString currency)
{
    beginResetModel();
    m_charges = std::move(charges);
    m_currency = std::move(currency);
    endResetModel();
}

int ChargeListModel::rowCount(const QModelIndex &parent) const
{
    // Only the invisible root has rows; an item of a flat list has none.
    return parent.isValid() ? 0 : int(m_charges.size());
}

QVariant ChargeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_charges.size())
        return {};
    const ChargeModel &charge = m_charges.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return charge.type;
    case SubtitleRole: return charge.category + QStringLiteral(" · ") + charge.label;
    case AmountRole: return CurrencyHelper::format(charge.amount, m_currency);
    // Tests the stored French text, so the answer does not change with the interface language.
    case FixedRole: return charge.category == QLatin1String("Fixe");
    case IdRole: return charge.id;
    case Qt::AccessibleTextRole:
        return charge.type + QStringLiteral(", ") + charge.category + QStringLiteral(", ") + charge.label
            + QStringLiteral(", ") + CurrencyHelper::format(charge.amount, m_currency);
    default: return {};
    }
}
