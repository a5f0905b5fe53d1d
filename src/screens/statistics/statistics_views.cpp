/*
 * Makes and fills the rows of the ranked lists, on the cards and in their dialogs. For each kind
 * of row a make function picks the parts and a matching fill function writes the figures into
 * them, so a part added to one has to be added to the other. Rows are made without figures. Names,
 * amounts and translated words are worked out at each fill, which means that a change of language
 * or currency shows only once the row is filled again.
 */
#include "screens/statistics/statistics_views.h"

#include "screens/statistics/statistics_row.h"
#include "services/app_localizations.h"
#include "utils/currency_helper.h"

namespace statistics_views {

namespace {

// Turns the wish for a bar into the right form for the place: in a dialog the row gets a rank and
// loses its bar, on a card the reverse. Any rank set by the caller is overwritten.
StatisticsRow *make(const QString &objectName, StatisticsRow::Parts parts, bool inDialog, QWidget *parent)
{
    parts.rank = inDialog;
    // The bar is only ever taken away here. A kind that did not ask for one, such as the top
    // clients, has none on its card either.
    parts.bar = parts.bar && !inDialog;
    return new StatisticsRow(objectName, parts, parent);
}

} // namespace

QString clientName(const StatisticsFigures::ClientRow &row)
{
    // Only a missing name is replaced; a name that is present but empty is returned as it is.
    return row.name.value_or(translate("common_client", QStringLiteral("Client")));
}

QString visitsText(qint64 visits)
{
    // French keeps the singular for 0 as well as 1: "0 visite", "1 visite", "2 visites". The
    // plural is chosen for the fallback alone, as the translation key is the same for every count.
    const QString fallback = visits >= 2 ? QStringLiteral("{n} visites") : QStringLiteral("{n} visite");
    return fillPlaceholders(translate("stats_n_visits", fallback), {{QStringLiteral("n"), QString::number(visits)}});
}

QString soldText(qint64 quantity)
{
    const QString fallback = quantity > 1 ? QStringLiteral("{n} vendus") : QStringLiteral("{n} vendu");
    return fillPlaceholders(translate("stats_n_sold", fallback), {{QStringLiteral("n"), QString::number(quantity)}});
}

// Returns the words without the number, so the count has to be shown beside them.
QString newClientsText(qint64 count)
{
    // A translation covers every count as it stands.
    return translate("stats_n_new_clients",
                     count == 1 ? QStringLiteral("nouveau client") : QStringLiteral("nouveaux clients"));
}

QString appointmentsText(qint64 count)
{
    return QString::number(count) + QLatin1Char(' ') + translate("stats_rdv", QStringLiteral("RDV"));
}

StatisticsRow *makeServiceRow(bool inDialog, QWidget *parent)
{
    StatisticsRow::Parts parts;
    parts.count = true;
    parts.amount = true;
    parts.bar = true;
    return make(QStringLiteral("serviceRow"), parts, inDialog, parent);
}

void fillServiceRow(StatisticsRow *row, const StatisticsFigures::ServiceRow &service, const QString &currency,
                    qint64 largest)
{
    row->setName(service.name);
    row->setCount(QString::number(service.count) + QLatin1Char('x'));
    row->setAmount(CurrencyHelper::format(service.revenue, currency));
    // The bar measures bookings, not revenue: a service booked 2 times in a list led by one booked
    // 8 times passes 2 and 8.
    row->setBar(double(service.count), double(largest));
}

StatisticsRow *makeNewClientRow(QWidget *parent)
{
    StatisticsRow::Parts parts;
    parts.icon = QStringLiteral("fiber_new");
    // Always made as a card row, so it never has a rank.
    return make(QStringLiteral("newClientRow"), parts, false, parent);
}

void fillNewClientRow(StatisticsRow *row, const StatisticsFigures::ClientRow &client)
{
    row->setName(clientName(client));
}

StatisticsRow *makeTopClientRow(bool inDialog, QWidget *parent)
{
    StatisticsRow::Parts parts;
    parts.avatar = true;
    parts.detail = true;
    parts.amount = true;
    return make(QStringLiteral("topClientRow"), parts, inDialog, parent);
}

void fillTopClientRow(StatisticsRow *row, const StatisticsFigures::ClientRow &client, const QString &currency)
{
    row->setName(clientName(client));
    row->setDetail(visitsText(client.visits));
    row->setAmount(CurrencyHelper::format(client.spent, currency));
}

StatisticsRow *makeRecurringClientRow(bool inDialog, QWidget *parent)
{
    StatisticsRow::Parts parts;
    parts.avatar = true;
    parts.detail = true;
    parts.pill = true;
    return make(QStringLiteral("recurringClientRow"), parts, inDialog, parent);
}

void fillRecurringClientRow(StatisticsRow *row, const StatisticsFigures::ClientRow &client, const QString &currency)
{
    row->setName(clientName(client));
    // The recurring clients put the money in the detail and the visits in the pill, while the top
    // clients have the visits in the detail and the money as the amount.
    row->setDetail(CurrencyHelper::format(client.spent, currency) + QLatin1Char(' ')
                   + translate("stats_spent", QStringLiteral("dépensés")));
    row->setPill(QString::number(client.visits) + QLatin1Char('x'));
}

StatisticsRow *makeMemberRow(bool inDialog, QWidget *parent)
{
    StatisticsRow::Parts parts;
    parts.avatar = true;
    parts.detail = true;
    parts.amount = true;
    parts.bar = true;
    return make(QStringLiteral("memberRow"), parts, inDialog, parent);
}

void fillMemberRow(StatisticsRow *row, const StatisticsFigures::MemberRow &member, const QString &currency,
                   double largest)
{
    row->setName(member.name);
    row->setDetail(appointmentsText(member.count));
    row->setAmount(CurrencyHelper::format(member.revenue, currency));
    // Members are compared by revenue, not by appointments, so `largest` must be an amount of
    // money here and not a count.
    row->setBar(member.revenue, largest);
}

StatisticsRow *makeProductRow(bool inDialog, QWidget *parent)
{
    StatisticsRow::Parts parts;
    parts.pill = true;
    parts.amount = true;
    parts.bar = true;
    return make(QStringLiteral("productRow"), parts, inDialog, parent);
}

void fillProductRow(StatisticsRow *row, const StatisticsFigures::ProductRow &product, const QString &currency,
                    qint64 largest)
{
    row->setName(product.name);
    row->setPill(soldText(product.quantity));
    row->setAmount(CurrencyHelper::format(product.revenue, currency));
    // Compares units sold: 3 against a largest of 12 gives the same bar whatever either product
    // earned.
    row->setBar(double(product.quantity), double(largest));
}

} // namespace statistics_views
