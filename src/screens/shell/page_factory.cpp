/*
 * Maps a page index to a newly built screen, one class per index from 0 to 14, handing it the
 * container and the parent at construction. The numbers are the ones DesktopShell uses for its
 * stack, its sidebar and navigation requests, so reordering the cases changes which page each of
 * those opens.
 */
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
#include "screens/statistics/statistics_screen.h"
#include "screens/stripe_connect/stripe_connect_screen.h"
#include "screens/team/team_screen.h"

QWidget *PageFactory::create(int index, state::Container &container, QWidget *parent)
{
    // An index out of range gives null rather than a default page, so a caller has to check the
    // range or the result.
    if (index < 0 || index >= kPageCount)
        return nullptr;
    switch (index) {
    case 0: return new DashboardScreen(container, parent);
    case 1: return new AgendaScreen(container, parent);
    case 2: return new AppointmentsScreen(container, parent);
    case 3: return new SalonScreen(container, parent);
    case 4: return new ServicesPacksScreen(container, parent);
    case 5: return new TeamScreen(container, parent);
    case 6: return new ClientsScreen(container, parent);
    case 7: return new FinancesScreen(container, parent);
    case 8: return new InventoryScreen(container, parent);
    case 9: return new PromotionsScreen(container, parent);
    case 10: return new BoutiqueScreen(container, parent);
    case 11: return new MessagesScreen(container, parent);
    case 12: return new StatisticsScreen(container, parent);
    case 13: return new SettingsScreen(container, parent);
    case 14: return new StripeConnectScreen(container, parent);
    }
    // Reached only if an index below kPageCount has no case, so raising the count also needs a
    // case above.
    return nullptr;
}
