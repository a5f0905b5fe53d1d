#include "screens/shell/page_factory.h"

#include "screens/agenda/agenda_screen.h"
#include "screens/appointments/appointments_screen.h"
#include "screens/boutique/boutique_screen.h"
#include "screens/clients/clients_screen.h"
#include "screens/dashboard/dashboard_screen.h"
#include "screens/finances/finances_screen.h"
#include "screens/inventory/inventory_screen.h"
#include "screens/messages/messages_screen.h"
#include "screens/promotions/promotions_screen.h"
#include "screens/salon/salon_screen.h"
#include "screens/services_packs/services_packs_screen.h"
#include "screens/settings/settings_screen.h"
#include "screens/shell/placeholder_screen.h"
#include "screens/statistics/statistics_screen.h"
#include "screens/stripe_connect/stripe_connect_screen.h"
#include "screens/team/team_screen.h"

#include <QString>
#include <array>

namespace {

struct PageTitle
{
    const char *key;
    const char *french;
};

// The pages that are not built yet show their title.
constexpr std::array<PageTitle, PageFactory::kPageCount> kTitles{{
    {"nav_dashboard", "Dashboard"},
    {"nav_agenda", "Agenda"},
    {"nav_appointments", "Rendez-vous"},
    {"nav_salon", "Salon"},
    {"nav_services", "Services & Packs"},
    {"nav_team", "Équipe"},
    {"nav_clients", "Mes clients"},
    {"nav_finances", "Finances"},
    {"nav_inventory", "Stock"},
    {"nav_promotions", "Promotions"},
    {"nav_boutique", "Boutique"},
    {"nav_messages", "Messages"},
    {"nav_statistics", "Statistiques"},
    {"nav_settings", "Paramètres"},
    {"nav_payments", "Paiements"},
}};

} // namespace

QWidget *PageFactory::create(int index, state::Container &container, QWidget *parent)
{
    if (index < 0 || index >= kPageCount)
        return nullptr;
    switch (index) {
    case 0: return new DashboardScreen(container, parent);
    case 1: return new AgendaScreen(container, parent);
    case 2: return new AppointmentsScreen(container, parent);
    case 8: return new InventoryScreen(container, parent);
    case 10: return new BoutiqueScreen(container, parent);
    case 3: return new SalonScreen(container, parent);
    case 5: return new TeamScreen(container, parent);
    case 6: return new ClientsScreen(container, parent);
    case 11: return new MessagesScreen(container, parent);
    case 4: return new ServicesPacksScreen(container, parent);
    case 7: return new FinancesScreen(container, parent);
    case 9: return new PromotionsScreen(container, parent);
    case 12: return new StatisticsScreen(container, parent);
    case 13: return new SettingsScreen(container, parent);
    case 14: return new StripeConnectScreen(container, parent);
    default: break;
    }
    const PageTitle &title = kTitles[std::size_t(index)];
    return new PlaceholderScreen(title.key, QString::fromUtf8(title.french), parent);
}
