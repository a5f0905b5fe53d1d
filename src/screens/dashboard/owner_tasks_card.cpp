/*
 * Shows the pending kinds of work as rows of a collapsible card, with the count written into each
 * title. Deliveries from ownerTasksProvider replace the stored list and rebuild all the rows; a
 * language change rebuilds them from that stored list. A row's action writes the page index for
 * its kind of task to desktopNavProvider, and nothing here alters the tasks themselves.
 */
#include "screens/dashboard/owner_tasks_card.h"

#include "platform/state/cells.h"
#include "platform/ui/retranslation.h"
#include "providers/desktop_nav_provider.h"
#include "providers/owner_tasks_provider.h"
#include "services/app_localizations.h"

namespace {

struct TaskMeta
{
    QString icon;
    QRgb color;
    QRgb background;
    QString title;
    QString subtitle;
};

// Takes the whole task and not just its type, because the title also depends on the count.
TaskMeta metaOf(const OwnerTask &task)
{
    // Fills the count in after translation, so every translated title has to keep the {count}
    // placeholder. With a count of 3, the French order title reads "3 commande(s) à livrer".
    const auto counted = [&task](const QString &title) {
        return fillPlaceholders(title, {{QStringLiteral("count"), QString::number(task.count)}});
    };
    switch (task.type) {
    case OwnerTaskType::messages:
        return {QStringLiteral("chat_bubble_outline"), 0xFF2563EB, 0xFFDBEAFE,
                counted(translate("owner_tasks_messages_title", QStringLiteral("{count} message(s) non lu(s)"))),
                translate("owner_tasks_messages_sub", QStringLiteral("Messages clients et demandes personnalisées"))};
    case OwnerTaskType::pendingOrders:
        return {QStringLiteral("shopping_bag"), 0xFF16A34A, 0xFFDCFCE7,
                counted(translate("owner_tasks_orders_title", QStringLiteral("{count} commande(s) à confirmer"))),
                translate("owner_tasks_orders_sub", QStringLiteral("Boutique — attente validation"))};
    case OwnerTaskType::ordersToDeliver:
        return {
            QStringLiteral("local_shipping"), 0xFF0EA5E9, 0xFFE0F2FE,
            counted(translate("owner_tasks_orders_to_deliver_title", QStringLiteral("{count} commande(s) à livrer"))),
            translate("owner_tasks_orders_to_deliver_sub",
                      QStringLiteral("Boutique — confirmées, en attente d'expédition"))};
    case OwnerTaskType::pendingRewards:
        return {QStringLiteral("star_border"), 0xFFCA8A04, 0xFFFEF9C3,
                counted(translate("owner_tasks_rewards_title", QStringLiteral("{count} avis Google à valider"))),
                translate("owner_tasks_rewards_sub", QStringLiteral("Clients en attente de leur code promo"))};
    case OwnerTaskType::lowStock:
        return {QStringLiteral("inventory_2"), 0xFFEA580C, 0xFFFFEDD5,
                counted(translate("owner_tasks_stock_title", QStringLiteral("{count} produit(s) en stock faible"))),
                translate("owner_tasks_stock_sub", QStringLiteral("Réapprovisionnement conseillé"))};
    }
    // Only a value outside the cases gets here, and its row would have no texts and transparent
    // colours.
    return {};
}

} // namespace

OwnerTasksCard::OwnerTasksCard(state::Container &container, std::shared_ptr<settings::Preferences> preferences,
                               QWidget *parent)
    : CollapsibleCard({QStringLiteral("ownerTasks"), QStringLiteral("bolt"), 0xFFD97706, 0xFFFEF3C7, 0xFF558148},
                      QStringLiteral("taskRow"), kCollapsedPreference, std::move(preferences), parent),
      m_container(container)
{
    setObjectName(QStringLiteral("ownerTasksCard"));

    ui::retranslateWith(this, [this] {
        setTitle(translate("owner_tasks_title", QStringLiteral("Tâches à faire")));
        rebuildRows();
    });
    m_container.listen(
        ownerTasksProvider, this,
        [this](const QList<OwnerTask> &tasks) {
            // Stored before the rebuild, which reads m_tasks and takes no argument.
            m_tasks = tasks;
            rebuildRows();
        },
        true);
    refresh();
}

// Both kinds of order lead to page 10, so a row's page does not identify its task type; 0 is the
// fallback for a value outside the cases.
int OwnerTasksCard::pageIndexOf(OwnerTaskType type)
{
    switch (type) {
    case OwnerTaskType::messages: return 11;
    case OwnerTaskType::pendingOrders:
    case OwnerTaskType::ordersToDeliver: return 10;
    case OwnerTaskType::pendingRewards: return 9;
    case OwnerTaskType::lowStock: return 8;
    }
    return 0;
}

void OwnerTasksCard::rebuildRows()
{
    QList<Row> rows;
    // The const view keeps the loop from detaching m_tasks, which may share its data with the
    // delivered list.
    for (const OwnerTask &task : std::as_const(m_tasks)) {
        const TaskMeta meta = metaOf(task);
        const int page = pageIndexOf(task.type);
        // The row's key is what follows the first dot of the type's text form: "A.b" would give
        // "b", and a text without a dot an empty key. The last field stays empty because these
        // rows, unlike the setup steps, carry no dismiss button.
        rows.append({textForm(task.type).section(QLatin1Char('.'), 1),
                     meta.icon,
                     meta.color,
                     meta.background,
                     meta.title,
                     meta.subtitle,
                     [this, page] { m_container.set(desktopNavProvider, page); },
                     {}});
    }
    setRows(rows);
}
