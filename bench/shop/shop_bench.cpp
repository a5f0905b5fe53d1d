// The shop, stock and orders views on a salon of 5,000 products, 50,000 orders spread over the
// last year and 60 stock items, on the embedded backend:
//   - opening the shop page until its product table is painted;
//   - a first press of the orders tab until the orders of the last 14 days are painted;
//   - opening the stock page until its items and the shop summary are painted;
//   - a press of a stock item's "+" until its new quantity is painted (the region it dirtied).
// Each view is opened on a fresh cell container, so nothing read before is reused. Plain timers
// and medians, printed as a table with the goals.
#include "dashboard/dashboard_fixture.h"

#include "platform/cloud/write_batch.h"
#include "platform/state/cells.h"
#include "platform/sync_wait.h"
#include "screens/boutique/boutique_screen.h"
#include "screens/boutique/orders_tab.h"
#include "screens/boutique/products_tab.h"
#include "screens/inventory/inventory_item_card.h"
#include "screens/inventory/inventory_screen.h"
#include "theme/app_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The shop page's wait compares the table's row count with this exact number, so the product table
// has to list the inactive products too: one in ten of those seeded, 500 in all.
constexpr int kProducts = 5'000;
constexpr int kOrders = 50'000;
constexpr int kItems = 60;
// Odd, like kMoves, so that the median is one real sample: index 4 of 9 sorted opens, index 10 of
// 21 presses.
constexpr int kOpens = 9;
constexpr int kMoves = 21;
constexpr double kOpenGoalMs = 100;
constexpr double kMoveGoalMs = 16;

// Takes its list by value, so sorting leaves the caller's samples in order. An even count gives
// the upper of the two middle samples (index 2 of 4), and an empty list gives 0.
double median(QList<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples.isEmpty() ? 0 : samples[samples.size() / 2];
}

// Runs the event loop in slices of about 1 ms and tests the condition between them, so a measured
// time overshoots by little more than one slice. There is no time limit: it returns only once
// done() holds, and at once if it already does.
void waitFor(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Splits the writes into batches of at most kMaxWrites, each committed before the next is filled.
// `written` runs on across batches, so add() gets every index from 0 to count - 1 once. The limit
// counts calls, so add() must put exactly one write in the batch.
void writeAll(DashboardFixture &f, int count, const std::function<void(cloud::WriteBatch &, int)> &add)
{
    for (int written = 0; written < count;) {
        cloud::WriteBatch batch = f.backend().database().batch();
        for (int i = 0; i < cloud::WriteBatch::kMaxWrites && written < count; ++i, ++written)
            add(batch, written);
        syncWait(batch.commit());
    }
}

void seedShop(DashboardFixture &f, const QString &salonId)
{
    static const QStringList categories{"Cheveux", "Visage", "Corps", "Ongles", "Accessoires", "Autre"};
    // "delivered" stands twice on purpose of the cycle: with i % 5 choosing the entry, two orders
    // in five are delivered.
    static const QStringList statuses{"pending", "confirmed", "delivered", "delivered", "cancelled"};
    // A fixed seed makes each launch draw the same order lines, quantities and ages. Adding or
    // moving a draw shifts all those after it, and so changes the data being measured.
    QRandomGenerator random(17);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList productIds;
    writeAll(f, kProducts, [&](cloud::WriteBatch &batch, int i) {
        // Appended in index order, so productIds[n] is the document id of "Produit n"; the order
        // lines below rely on that match.
        productIds.append(uniqueName(QStringLiteral("product")));
        batch.set(f.backend().database().doc(QStringLiteral("products/") + productIds.last()),
                  {{"salonId", salonId},
                   {"name", QStringLiteral("Produit %1").arg(i)},
                   {"description", QStringLiteral("Description du produit %1").arg(i)},
                   {"price", 20.0 + i % 180 + 0.5 * (i % 2)},
                   {"images", cloud::ValueList()},
                   {"category", categories[i % categories.size()]},
                   {"stock", qint64(i % 40)},
                   {"lowStockThreshold", qint64(5)},
                   {"deliveryType", "national"},
                   {"deliveryCities", cloud::ValueList()},
                   {"deliveryFee", 30.0},
                   {"deliveryDays", qint64(3)},
                   {"isActive", i % 10 != 0},
                   {"createdAt", cloud::Timestamp{now - 86'400LL * 400 + i, 0}}});
    });
    // Comes after the products, because each order line picks one of the ids collected while
    // writing them.
    writeAll(f, kOrders, [&](cloud::WriteBatch &batch, int i) {
        cloud::ValueList items;
        double total = 0;
        const int lines = 1 + random.bounded(3);
        for (int line = 0; line < lines; ++line) {
            const int product = random.bounded(kProducts);
            const double price = 20.0 + product % 180;
            const qint64 quantity = 1 + random.bounded(3);
            items.append(cloud::ValueMap{{"productId", productIds[product]},
                                         {"name", QStringLiteral("Produit %1").arg(product)},
                                         {"price", price},
                                         {"quantity", quantity}});
            // Sums the lines only: 2 of a product at 40 and 1 at 25 make 105. The delivery fee
            // stays in its own field.
            total += price * double(quantity);
        }
        // Two orders in three are delivered, with an address and a fee of 30; every third one,
        // from index 0, is a pickup with a null address and no fee.
        const bool delivery = i % 3 != 0;
        batch.set(
            f.backend().database().doc(QStringLiteral("orders/") + uniqueName(QStringLiteral("order"))),
            {{"salonId", salonId},
             {"clientId", QStringLiteral("client%1").arg(i % 900)},
             {"clientName", QStringLiteral("Cliente %1").arg(i % 900)},
             {"clientPhone", QStringLiteral("+2126%1").arg(10'000'000 + i % 900)},
             {"clientAddress", delivery ? cloud::Value(QStringLiteral("12 rue des Fleurs, Rabat")) : cloud::Value()},
             {"items", items},
             {"totalPrice", total},
             {"deliveryFee", delivery ? 30.0 : 0.0},
             {"deliveryMethod", delivery ? "delivery" : "pickup"},
             {"paymentMethod", i % 4 == 0 ? "card" : "cod"},
             {"status", statuses[i % statuses.size()]},
             // Spread over the last year, so that the 14 days shown hold about 1,900.
             {"createdAt", cloud::Timestamp{now - random.bounded(365 * 86'400), 0}}});
    });
    // Quantities run from 10 to 69, all above the minimum of 5, and the presses measured later
    // only raise them. The two-digit names ("Article 07") sort as text in their numeric order.
    writeAll(f, kItems, [&](cloud::WriteBatch &batch, int i) {
        batch.set(f.backend().database().doc(QStringLiteral("inventory/") + uniqueName(QStringLiteral("item"))),
                  {{"salonId", salonId},
                   {"name", QStringLiteral("Article %1").arg(i, 2, 10, QLatin1Char('0'))},
                   {"category", "Produit"},
                   {"quantity", qint64(10 + i)},
                   {"minQuantity", qint64(5)},
                   {"unit", "unité"},
                   {"price", 12.5},
                   {"createdAt", cloud::Timestamp{now, 0}}});
    });
}

// One page in a window of the main window's content size, on its own cells.
struct Opened
{
    // Declared before the window so that it is destroyed after it: members go in reverse order,
    // and a page still parented to the window would be using these cells.
    state::Container container;
    QWidget window;
};

// The window is shown and its events handled before the page exists, and all of this falls inside
// the caller's timing. A child added to a window already visible stays hidden until its own
// show(), hence the call at the end. The caller deletes the page.
template<typename Page>
Page *openPage(Opened &opened)
{
    opened.window.resize(1280 - 240, 800);
    opened.window.show();
    QCoreApplication::processEvents();
    auto *page = new Page(opened.container, &opened.window);
    page->resize(opened.window.size());
    page->show();
    return page;
}

// Searches again on each call, so the answer holds even if an update replaces the card or its
// label. Gives null when the page has no card yet.
QLabel *quantityLabel(const InventoryScreen *page)
{
    auto *card = page->findChild<InventoryItemCard *>();
    return card ? card->findChild<QLabel *>(QStringLiteral("inventoryItemQuantity")) : nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    AppTheme::apply(app);
    DashboardFixture fixture;
    const QString salonId = fixture.signInOwner();
    QElapsedTimer seeding;
    seeding.start();
    seedShop(fixture, salonId);
    std::fprintf(stderr, "seeded in %.1f s\n", seeding.nsecsElapsed() / 1e9);

    QList<double> shopMs, ordersMs, stockMs, moveMs;
    qsizetype ordersShown = 0;
    for (int run = 0; run < kOpens; ++run) {
        {
            Opened opened;
            QElapsedTimer timer;
            timer.start();
            auto *page = openPage<BoutiqueScreen>(opened);
            QTableView *table = page->findChild<ProductsTab *>()->view();
            waitFor([&] { return table->model()->rowCount() == kProducts && table->isVisible(); });
            // repaint() paints before it returns, so the sample includes the painting and not just
            // the arrival of the rows.
            page->repaint();
            shopMs.append(timer.nsecsElapsed() / 1e6);

            // Timed on the page just opened, with its products already loaded, so this sample
            // covers the orders alone.
            timer.restart();
            page->findChild<QTabBar *>(QStringLiteral("boutiqueTabs"))->setCurrentIndex(1);
            QListView *orders = nullptr;
            // The tab is looked up on every pass, since it may not exist until it is first
            // selected. The first non-empty row count ends the wait.
            waitFor([&] {
                auto *tab = page->findChild<OrdersTab *>();
                orders = tab ? tab->view() : nullptr;
                return orders && orders->model()->rowCount() > 0 && orders->isVisible();
            });
            page->repaint();
            ordersMs.append(timer.nsecsElapsed() / 1e6);
            ordersShown = orders->model()->rowCount();
            // Deleted while its container is still alive, and outside any timing.
            delete page;
            settle();
        }
        {
            Opened opened;
            QElapsedTimer timer;
            timer.start();
            auto *page = openPage<InventoryScreen>(opened);
            // The cards and the summary may arrive in either order, so both are awaited.
            waitFor([&] {
                auto *summary = page->findChild<QLabel *>(QStringLiteral("boutiqueStockTitle"));
                return page->findChildren<InventoryItemCard *>().size() == kItems && summary
                    && !summary->text().isEmpty() && summary->isVisible();
            });
            page->repaint();
            stockMs.append(timer.nsecsElapsed() / 1e6);

            // Presses are measured in the first run only, which gives 21 samples in total, not 21
            // per open.
            if (run == 0) {
                for (int move = 0; move < kMoves; ++move) {
                    QLabel *quantity = quantityLabel(page);
                    auto *plus = page->findChild<InventoryItemCard *>()->findChild<QAbstractButton *>(
                        QStringLiteral("inventoryPlus"));
                    // Waits before the clock restarts, so that a button still disabled by the
                    // previous press adds nothing to this sample.
                    waitFor([&] { return plus->isEnabled(); });
                    const QString before = quantity->text();
                    timer.restart();
                    plus->click();
                    waitFor([&] { return quantityLabel(page)->text() != before; });
                    // What the press left to repaint, painted as the event loop would.
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
                    moveMs.append(timer.nsecsElapsed() / 1e6);
                }
            }
            delete page;
            settle();
        }
    }

    std::printf("Shop of %d products, %d orders over a year (%lld in the last 14 days) and %d stock items, "
                "embedded backend, median of %d opens and %d moves\n\n",
                kProducts, kOrders, qlonglong(ordersShown), kItems, kOpens, kMoves);
    std::printf("| step | median ms | goal ms | median / goal |\n|---|---:|---:|---:|\n");
    // A last column of 1.00 or less meets the goal: 80 ms against 100 prints 0.80. The exit code
    // stays 0 whatever the ratios.
    const auto row = [](const char *step, const QList<double> &samples, double goal) {
        const double value = median(samples);
        std::printf("| %s | %.1f | %.0f | %.2f |\n", step, value, goal, value / goal);
    };
    row("shop page to painted products", shopMs, kOpenGoalMs);
    row("orders tab to painted orders", ordersMs, kOpenGoalMs);
    row("stock page to painted items and summary", stockMs, kOpenGoalMs);
    row("stock press to painted quantity", moveMs, kMoveGoalMs);
    return 0;
}
