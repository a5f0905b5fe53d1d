/*
 * Drives the shop page with simulated clicks and checks both what its widgets show and what the
 * store holds afterwards. One fixture serves the whole run, while each test signs in again, gets a
 * new state container and builds its own window. The salon id returned by the sign-in selects the
 * products and orders a test works on. Orders are picked by status and payment or delivery method,
 * and their stock is read before and after an action. Page updates arrive asynchronously, so most
 * checks on widgets poll with the QTRY macros or come after `settle()`.
 */
#include "dashboard/dashboard_fixture.h"

#include "platform/cloud/database.h"
#include "platform/ui/transient_message.h"
#include "screens/boutique/boutique_screen.h"
#include "screens/boutique/order_card.h"
#include "screens/boutique/orders_tab.h"
#include "screens/boutique/product_table_model.h"
#include "screens/boutique/products_tab.h"
#include "screens/boutique/return_order_dialog.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "theme/app_theme.h"
#include "utils/currency_helper.h"
#include "widgets/desktop_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTableView>
#include <QTest>

using cloud::Value;

namespace {

// Runs the query once and waits for it, so the list shows the store at that moment. To see a later
// change, call it again, as the polling checks do.
QList<cloud::DocumentSnapshot> documents(ProviderFixture &backend, const QString &collection, const QString &salon)
{
    return test::await(backend.database()
                           .collection(collection)
                           .where(QStringLiteral("salonId"), cloud::FilterOp::Equal, salon)
                           .get())
        .docs();
}

// Reads the store directly and not through the page, so it shows what was really written. A
// deleted document still gives a snapshot, whose `exists()` is false.
cloud::DocumentSnapshot document(ProviderFixture &backend, const QString &path)
{
    return test::await(backend.database().doc(path).get());
}

// A button of the dialog named `dialog`, by the text the page gave it.
QAbstractButton *dialogButton(const QWidget *window, const QString &dialog, const QString &text)
{
    // The search stays inside the named panel, so a button of the page with the same text can't be
    // taken by mistake. Null comes back while the dialog or its button isn't there yet, which lets
    // callers poll for it.
    const auto *panel = window->findChild<QWidget *>(dialog);
    if (!panel)
        return nullptr;
    for (auto *button : panel->findChildren<QAbstractButton *>()) {
        if (button->text() == text && button->isVisible())
            return button;
    }
    return nullptr;
}

QString messageText(const QWidget *window)
{
    // A message that exists but is hidden gives an empty text, so an earlier one that has faded
    // out doesn't count as shown.
    auto *message = window->findChild<ui::TransientMessage *>();
    return message && message->isVisible() ? message->text() : QString();
}

// Compares the whole display text and returns the first match, or -1. Check for -1 before using
// the row: an index built from it is invalid and yields empty data.
int rowOf(const QAbstractItemModel *model, int column, const QString &text)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, column).data().toString() == text)
            return row;
    }
    return -1;
}

} // namespace

class ShopPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, before the first test. The fixture made here outlives the window and
        // container of every test.
        AppTheme::apply(*qApp);
        AppLocalizations::setCurrent(nullptr);
        m_fixture = std::make_unique<DashboardFixture>();
    }

    void init()
    {
        // Qt Test calls this before every test and also before every row of a table-driven one, so
        // rows don't share a sign-in or a container.
        m_salon = m_fixture->signInDemoOwner();
        m_container = std::make_unique<state::Container>();
    }

    void cleanup()
    {
        // The window goes first because its page was given a reference to the container, which
        // must therefore outlive it. Deleting the window also deletes the page and clears
        // `m_page`.
        m_window.reset();
        m_container.reset();
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        settle();
    }

    // The demo products as the table shows them, and a deletion that asks first.
    void productTable()
    {
        BoutiqueScreen *page = open();
        const QAbstractItemModel *model = table(page)->model();
        // The rows arrive after the page is shown, so the count is polled. The lookups below rely
        // on the table being filled.
        QTRY_COMPARE(model->rowCount(), 5);
        const int polish = rowOf(model, ProductTableModel::NameColumn, QStringLiteral("Vernis rouge Majorelle"));
        QVERIFY(polish >= 0);
        QCOMPARE(model->index(polish, ProductTableModel::StatusColumn).data().toString(), QStringLiteral("Inactif"));
        // The colour, a red, is read from the model's foreground role, so this checks the model's
        // data and not what is painted.
        QCOMPARE(model->index(polish, ProductTableModel::StockColumn).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(0xF4, 0x43, 0x36));
        const int oil = rowOf(model, ProductTableModel::NameColumn, QStringLiteral("Huile d'argan pure 100 ml"));
        QCOMPARE(model->index(oil, ProductTableModel::CategoryColumn).data().toString(), QStringLiteral("Cheveux"));
        // The expected text comes from the same helper with 120 and MAD, so the test checks the
        // amount and currency without fixing their format.
        QCOMPARE(model->index(oil, ProductTableModel::PriceColumn).data().toString(),
                 CurrencyHelper::format(120, QStringLiteral("MAD")));
        QCOMPARE(model->index(oil, ProductTableModel::StatusColumn).data().toString(), QStringLiteral("Actif"));

        // Cancelled, then confirmed.
        const QString polishId = model->index(polish, 0).data(ProductTableModel::ProductIdRole).toString();
        // The first pass cancels and must leave the product in place, since the second pass has to
        // find its actions again. The second pass confirms. The dialog must close both times.
        for (const QString &answer : {QStringLiteral("Annuler"), QStringLiteral("Supprimer")}) {
            QWidget *actions = nullptr;
            // The object name ends with the product id, so the right buttons are found whatever
            // the sort order. They are looked up in each pass because they may have been rebuilt.
            QTRY_VERIFY((actions = page->findChild<QWidget *>(QStringLiteral("productActions-") + polishId)));
            QTest::mouseClick(actions->findChild<QAbstractButton *>(QStringLiteral("productDelete")), Qt::LeftButton);
            QAbstractButton *button = nullptr;
            QTRY_VERIFY((button = dialogButton(m_window.get(), QStringLiteral("deleteProductDialog"), answer)));
            const auto *panel = m_window->findChild<QWidget *>(QStringLiteral("deleteProductDialog"));
            // It is enough that one label of the dialog holds the product name in quotes; which
            // label it is stays free.
            bool named = false;
            for (const QLabel *label : panel->findChildren<QLabel *>())
                named = named || label->text().contains(QStringLiteral("\"Vernis rouge Majorelle\""));
            QVERIFY(named);
            QTest::mouseClick(button, Qt::LeftButton);
            QTRY_VERIFY(!m_window->findChild<QWidget *>(QStringLiteral("deleteProductDialog")));
            settle();
        }
        // Five rows less the one confirmed deletion leave four. Only the polled count shows that
        // the page has followed the store; the document is then checked once.
        QTRY_COMPARE(model->rowCount(), 4);
        QVERIFY(!document(m_fixture->backend(), QStringLiteral("products/") + polishId).exists());
    }

    // The add button opens the new-product form over the orders tab and leaves that tab shown.
    void addFromOrdersTab()
    {
        BoutiqueScreen *page = open();
        QTRY_COMPARE(table(page)->model()->rowCount(), 5);
        auto *tabs = page->findChild<QTabBar *>(QStringLiteral("boutiqueTabs"));
        // Index 1 is the orders tab. The add button must work from here without switching back to
        // the products.
        tabs->setCurrentIndex(1);
        QTest::mouseClick(page->findChild<QPushButton *>(QStringLiteral("boutiqueAddProduct")), Qt::LeftButton);
        QWidget *form = nullptr;
        QTRY_VERIFY((form = m_window->findChild<QWidget *>(QStringLiteral("productForm"))));
        QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("productDialogTitle"))->text(),
                 QStringLiteral("Nouveau produit"));
        QCOMPARE(tabs->currentIndex(), 1);
        // `isVisible()` stays true for a widget that another one covers, so this holds while the
        // form lies over the tab.
        QVERIFY(page->findChild<OrdersTab *>()->isVisible());

        // The spaces around the name must be gone when it is stored: the loop below looks for
        // exactly "Peigne".
        form->findChild<QLineEdit *>(QStringLiteral("productNameField"))->setText(QStringLiteral("  Peigne  "));
        form->findChild<QLineEdit *>(QStringLiteral("productPriceField"))->setText(QStringLiteral("12.50"));
        form->findChild<QLineEdit *>(QStringLiteral("productStockField"))->setText(QStringLiteral("3"));
        QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("productSave")), Qt::LeftButton);
        QTRY_VERIFY(!m_window->findChild<QWidget *>(QStringLiteral("productForm")));
        // The query is repeated on every try, as the form's closing alone doesn't prove that a
        // query already finds the product. Five demo products and the new one make six.
        QTRY_COMPARE(documents(m_fixture->backend(), QStringLiteral("products"), m_salon).size(), 6);
        for (const cloud::DocumentSnapshot &product :
             documents(m_fixture->backend(), QStringLiteral("products"), m_salon)) {
            // The order of the results isn't relied on, so the new product is found by name.
            // Finding it ends the test through the `return` below; running out of products is the
            // failure.
            if (product.get(QStringLiteral("name")) != Value(QStringLiteral("Peigne")))
                continue;
            QCOMPARE(product.get(QStringLiteral("price")), Value(12.5));
            QCOMPARE(product.get(QStringLiteral("stock")), Value(qint64(3)));
            // No threshold was typed into the form, so 5 is the value a new product gets by
            // itself.
            QCOMPARE(product.get(QStringLiteral("lowStockThreshold")), Value(qint64(5)));
            return;
        }
        QFAIL("the new product was not written");
    }

    // Editing keeps the decimals stored or typed; an unreadable or non-finite price saves nothing.
    void editPrice_data()
    {
        // A null text means the price field is left alone. `price` is what the store must hold
        // afterwards, so refused rows repeat the original 12.5.
        QTest::addColumn<QString>("priceText");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<double>("price");
        QTest::newRow("untouched") << QString() << true << 12.5;
        QTest::newRow("typed decimals") << "18.75" << true << 18.75;
        // Only the point is accepted as decimal sign: "18.75" is saved, while "12,75" is refused
        // and not cut to 12.
        QTest::newRow("decimal comma") << "12,75" << false << 12.5;
        QTest::newRow("zero") << "0" << false << 12.5;
        QTest::newRow("nan") << "nan" << false << 12.5;
        QTest::newRow("infinite") << "inf" << false << 12.5;
        // 1e400 lies beyond the range of a double, which ends near 1.8e308, so it can't be read as
        // a finite price.
        QTest::newRow("huge") << "1e400" << false << 12.5;
    }

    void editPrice()
    {
        QFETCH(QString, priceText);
        QFETCH(bool, saved);
        QFETCH(double, price);
        const QString path = QStringLiteral("products/decimal-") + uniqueName(QStringLiteral("p"));
        // The product is stored before the page opens, so it arrives with the page's first load.
        // The decimals in 12.5 and 7.5 would be lost if the form passed them through whole
        // numbers.
        m_fixture->backend().put(path,
                                 {{QStringLiteral("salonId"), m_salon},
                                  {QStringLiteral("name"), QStringLiteral("Brosse")},
                                  {QStringLiteral("category"), QStringLiteral("Accessoires")},
                                  {QStringLiteral("price"), 12.5},
                                  {QStringLiteral("stock"), 4},
                                  {QStringLiteral("deliveryType"), QStringLiteral("national")},
                                  {QStringLiteral("deliveryFee"), 7.5},
                                  {QStringLiteral("createdAt"), cloud::Timestamp::now()}});
        BoutiqueScreen *page = open();
        // Takes what follows the slash: "products/decimal-x" gives "decimal-x", the id used in the
        // name of the actions widget.
        const QString id = path.section(QLatin1Char('/'), 1);
        QWidget *actions = nullptr;
        QTRY_VERIFY((actions = page->findChild<QWidget *>(QStringLiteral("productActions-") + id)));
        QTest::mouseClick(actions->findChild<QAbstractButton *>(QStringLiteral("productEdit")), Qt::LeftButton);
        QWidget *form = nullptr;
        QTRY_VERIFY((form = m_window->findChild<QWidget *>(QStringLiteral("productForm"))));
        QCOMPARE(m_window->findChild<QLabel *>(QStringLiteral("productDialogTitle"))->text(),
                 QStringLiteral("Modifier le produit"));
        // The name changes in every row, so a refused price must also keep this valid edit out of
        // the store. It gives the "untouched" row something to save too.
        form->findChild<QLineEdit *>(QStringLiteral("productNameField"))->setText(QStringLiteral("Brosse ronde"));
        // Tests for null and not for empty: only the row that passes `QString()` skips the typing
        // and keeps the text the form filled in.
        if (!priceText.isNull())
            form->findChild<QLineEdit *>(QStringLiteral("productPriceField"))->setText(priceText);
        QTest::mouseClick(m_window->findChild<QPushButton *>(QStringLiteral("productSave")), Qt::LeftButton);
        if (saved) {
            QTRY_VERIFY(!m_window->findChild<QWidget *>(QStringLiteral("productForm")));
        } else {
            // A refusal has no visible end to poll for, since the form simply stays. The page is
            // given time to act first; otherwise the form would be found open even if it were
            // about to close.
            settle();
            QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("productForm")));
        }
        const cloud::DocumentSnapshot stored = document(m_fixture->backend(), path);
        QCOMPARE(stored.get(QStringLiteral("name")),
                 Value(saved ? QStringLiteral("Brosse ronde") : QStringLiteral("Brosse")));
        QCOMPARE(stored.get(QStringLiteral("price")), Value(price));
        // The fee and the stock weren't edited, so saving must write them back unchanged, the fee
        // with its decimals.
        QCOMPARE(stored.get(QStringLiteral("deliveryFee")), Value(7.5));
        QCOMPARE(stored.get(QStringLiteral("stock")), Value(qint64(4)));
    }

    // Each action of a demo order's card, with the status and stock it leaves in the store.
    void orderActions_data()
    {
        // `buttons` lists every button the card may show, in the order of the check. `stockSign`
        // is multiplied by the ordered quantity: -1 takes the goods out of stock, 0 leaves it
        // alone.
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("paymentMethod");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<int>("stockSign");
        QTest::newRow("confirm a cash order") << "pending"
                                              << "cod" << QStringList{"orderCancel", "orderConfirm"} << "orderConfirm"
                                              << "confirmed"
                                              << "Confirmée" << -1;
        // Nothing was taken from stock while the order was pending, so cancelling it has nothing
        // to give back.
        QTest::newRow("cancel a paid card order")
            << "pending"
            << "card" << QStringList{"orderCancel", "orderHandOver"} << "orderCancel"
            << "cancelled"
            << "Annulée" << 0;
        // A paid card order goes straight from pending to delivered. It skips the confirmation, so
        // the hand-over itself has to take the stock.
        QTest::newRow("hand over a paid card order")
            << "pending"
            << "card" << QStringList{"orderCancel", "orderHandOver"} << "orderHandOver"
            << "delivered"
            << "Livrée" << -1;
        // The stock already went down when the order was confirmed. Taking it again here would
        // count the goods twice.
        QTest::newRow("deliver a confirmed order") << "confirmed"
                                                   << "cod" << QStringList{"orderHandOver"} << "orderHandOver"
                                                   << "delivered"
                                                   << "Livrée" << 0;
    }

    void orderActions()
    {
        QFETCH(QString, status);
        QFETCH(QString, paymentMethod);
        QFETCH(QStringList, buttons);
        QFETCH(QString, press);
        QFETCH(QString, after);
        QFETCH(QString, chip);
        QFETCH(int, stockSign);
        const cloud::DocumentSnapshot order = demoOrder(status, paymentMethod, QString());
        // The stock has to be read before the click, as the check at the end compares against it.
        const QMap<QString, qint64> before = stockOf(order);
        OrderCard *card = openOrder(order.id());
        QVERIFY(card);
        QStringList shown;
        // Lists compare in order, so these names must stand in the same order as in the `buttons`
        // column.
        for (const char *name : {"orderCancel", "orderConfirm", "orderHandOver", "orderReturn"}) {
            // `isVisibleTo(card)` tells whether the button would show if the card did, so the
            // result doesn't depend on the card itself being on screen.
            if (card->findChild<QPushButton *>(QLatin1String(name))->isVisibleTo(card))
                shown.append(QLatin1String(name));
        }
        QCOMPARE(shown, buttons);

        QTest::mouseClick(card->findChild<QPushButton *>(press), Qt::LeftButton);
        QTRY_COMPARE(
            document(m_fixture->backend(), QStringLiteral("orders/") + order.id()).get(QStringLiteral("status")),
            Value(after));
        // The card is looked up again on each try, because the list may have replaced its widget
        // after the status changed.
        QTRY_COMPARE(shownCard(order.id())->findChild<QLabel *>(QStringLiteral("orderStatusChip"))->text(), chip);
        // The stock is read once, without polling: it must already have moved by the time the new
        // status can be read.
        const QMap<QString, qint64> now = stockOf(order);
        for (const cloud::Value &line : order.get(QStringLiteral("items")).toList()) {
            const cloud::ValueMap item = line.toMap();
            const QString product = item.value(QStringLiteral("productId")).toString();
            // With 10 in stock, a quantity of 2 and a sign of -1, the product must now stand at 8.
            QCOMPARE(now.value(product),
                     before.value(product) + stockSign * item.value(QStringLiteral("quantity")).toInteger());
        }
    }

    // The client cancelled the order while the card still showed it pending: confirming it is
    // refused with a message that the order changed, the card shows the stored status and no
    // stock moves.
    void actionOnAnOrderChangedMeanwhile()
    {
        const cloud::DocumentSnapshot order = demoOrder(QStringLiteral("pending"), QStringLiteral("cod"), QString());
        const QMap<QString, qint64> before = stockOf(order);
        OrderCard *card = openOrder(order.id());
        QVERIFY(card);
        // A copy of the order while it is still pending. It is kept because the card's own order
        // is about to be updated.
        const OrderModel shown = card->order();
        // Writes to the store behind the page's back, as another client would.
        test::await(m_fixture->backend()
                        .database()
                        .doc(QStringLiteral("orders/") + order.id())
                        .update(cloud::ValueMap{{QStringLiteral("status"), QStringLiteral("cancelled")}}));
        // Once the live list has brought the change, the card is put back as it was before: the
        // page has not heard of it yet.
        QTRY_COMPARE(shownCard(order.id())->findChild<QLabel *>(QStringLiteral("orderStatusChip"))->text(),
                     QStringLiteral("Annulée"));
        card = shownCard(order.id());
        // Puts the old order back into the card, so its confirm button acts on a status the store
        // no longer has. Waiting for the live update first keeps that update from arriving later
        // and undoing this.
        card->setOrder(shown, QStringLiteral("MAD"));
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("orderStatusChip"))->text(), QStringLiteral("En attente"));

        QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("orderConfirm")), Qt::LeftButton);
        QTRY_COMPARE(messageText(m_window.get()),
                     QStringLiteral("Erreur: Cette commande a été modifiée entre-temps ; elle est affichée dans son "
                                    "état actuel."));
        // The refusal must also refresh the card: it was set to pending by hand, so showing the
        // cancelled status again proves the stored order was brought back.
        QTRY_COMPARE(shownCard(order.id())->findChild<QLabel *>(QStringLiteral("orderStatusChip"))->text(),
                     QStringLiteral("Annulée"));
        QCOMPARE(document(m_fixture->backend(), QStringLiteral("orders/") + order.id()).get(QStringLiteral("status")),
                 Value(QStringLiteral("cancelled")));
        // Compares the whole map, so no product of the order may have moved, neither down by the
        // confirmation nor back up.
        QCOMPARE(stockOf(order), before);
    }

    // A return of a delivered order gives back the stock of the ticked lines only.
    void returnOrder()
    {
        // The empty payment text matches any method; only the status and the delivery method
        // narrow the choice.
        const cloud::DocumentSnapshot order =
            demoOrder(QStringLiteral("delivered"), QString(), QStringLiteral("delivery"));
        const QMap<QString, qint64> before = stockOf(order);
        OrderCard *card = openOrder(order.id());
        QVERIFY(card);
        QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("orderReturn")), Qt::LeftButton);
        QWidget *dialog = nullptr;
        QTRY_VERIFY((dialog = m_window->findChild<QWidget *>(QStringLiteral("returnOrderDialog"))));
        // Confirmed without touching a line. The checks below expect every item back, so the lines
        // must start out ticked.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("returnConfirm")), Qt::LeftButton);
        QTRY_VERIFY(!m_window->findChild<QWidget *>(QStringLiteral("returnOrderDialog")));
        // Read once, right after the dialog is gone, so the return must be written before the
        // dialog closes.
        const cloud::DocumentSnapshot returned = document(m_fixture->backend(), QStringLiteral("orders/") + order.id());
        QCOMPARE(returned.get(QStringLiteral("status")), Value(QStringLiteral("cancelled")));
        const QMap<QString, qint64> now = stockOf(order);
        // Collected in the order of the order's items, since the stored list of returned ids is
        // compared element by element.
        cloud::ValueList ids;
        for (const cloud::Value &line : order.get(QStringLiteral("items")).toList()) {
            const cloud::ValueMap item = line.toMap();
            const QString product = item.value(QStringLiteral("productId")).toString();
            ids.append(product);
            // The returned quantity is added: a product at 7 with 2 returned must stand at 9.
            QCOMPARE(now.value(product), before.value(product) + item.value(QStringLiteral("quantity")).toInteger());
        }
        QCOMPARE(returned.get(QStringLiteral("returnedItemIds")), Value(ids));
        QTRY_COMPARE(shownCard(order.id())->findChild<QLabel *>(QStringLiteral("orderStatusChip"))->text(),
                     QStringLiteral("Annulée"));
        QVERIFY(!shownCard(order.id())->findChild<QPushButton *>(QStringLiteral("orderReturn"))->isVisibleTo(card));
    }

    // Every line of a return shows whole, long names wrapped: with a few lines all lie inside the
    // dialog's view; with many the dialog's body scrolls to each.
    void returnDialogShowsEveryLine_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("nameLength");
        QTest::newRow("two lines") << 2 << 12;
        QTest::newRow("three lines") << 3 << 12;
        QTest::newRow("three long names") << 3 << 60;
        QTest::newRow("eight long names") << 8 << 60;
    }
    void returnDialogShowsEveryLine()
    {
        QFETCH(int, lines);
        QFETCH(int, nameLength);
        // The order is built by hand, with only the fields set here, so this test needs no page
        // and no stored order.
        OrderModel order;
        order.id = QStringLiteral("o1");
        for (int i = 0; i < lines; ++i) {
            OrderItem item;
            item.productId = QStringLiteral("p%1").arg(i);
            // "Produit 0 " has 10 characters and is filled up with x: to 12 that adds two, to 60
            // it adds fifty. The fill has no spaces, so the long names hold one very long word.
            item.name = QStringLiteral("Produit %1 ").arg(i).leftJustified(nameLength, QLatin1Char('x'));
            order.items.append(item);
        }
        m_window = std::make_unique<QWidget>();
        m_window->resize(1024, 700);
        m_window->show();
        // The task is kept because it ends only when the dialog does; it is awaited at the end,
        // after the dialog is closed.
        auto task = showDesktopDialog(m_window.get(), new ReturnOrderDialog(order));
        QWidget *dialog = nullptr;
        QTRY_VERIFY((dialog = m_window->findChild<QWidget *>(QStringLiteral("returnOrderDialog"))));
        QTRY_VERIFY(dialog->isVisible());
        settle();
        auto *body = dialog->findChild<QScrollArea *>();
        QVERIFY(body);
        for (int i = 0; i < lines; ++i) {
            auto *row = dialog->findChild<QWidget *>(QStringLiteral("returnLine_%1").arg(i));
            QVERIFY(row);
            auto *text = row->findChild<QLabel *>(QStringLiteral("returnLineText"));
            // The x comes last in the name, so a text that was shortened or had something added
            // after it would fail here.
            QVERIFY(text->text().endsWith(QLatin1Char('x')));
            // `heightForWidth()` gives the height the wrapped text needs at the label's present
            // width. A label lower than that would cut off its last lines.
            QVERIFY2(text->height() >= text->heightForWidth(text->width()), qPrintable(text->text()));
            QVERIFY(row->rect().contains(text->geometry()));
            // Scrolls no further than needed, with no margin. Where everything fits already it
            // changes nothing.
            body->ensureWidgetVisible(row, 0, 0);
            // The row's rectangle is moved into the viewport's coordinates, so it can be compared
            // with the visible area. A row taller than the viewport would fail even after
            // scrolling.
            const QRect shown(row->mapTo(body->viewport(), QPoint(0, 0)), row->size());
            QVERIFY2(body->viewport()->rect().contains(shown), qPrintable(QStringLiteral("line %1").arg(i)));
        }
        // A scroll range of 0 means there was nothing to scroll, so the short lists fitted whole
        // from the start. The eight-line row makes no claim about the range.
        if (lines <= 3)
            QCOMPARE(body->verticalScrollBar()->maximum(), 0);
        // Must come before the await, which would otherwise wait for a dialog that nobody closes.
        DesktopDialog::close(dialog);
        test::await(std::move(task));
    }

private:
    BoutiqueScreen *open()
    {
        // The window owns the page, so the returned pointer is good only until `m_window` is
        // replaced or reset. The page sits in no layout and is sized by hand. Showing the window
        // last shows the page with it, as a child added to a visible window would need its own
        // `show()`.
        m_window = std::make_unique<QWidget>();
        m_window->resize(1100, 800);
        auto *page = new BoutiqueScreen(*m_container, m_window.get());
        page->resize(m_window->size());
        m_window->show();
        return page;
    }

    static QTableView *table(const BoutiqueScreen *page) { return page->findChild<ProductsTab *>()->view(); }

    // The first demo order of that status (and payment or delivery method, when given).
    cloud::DocumentSnapshot demoOrder(const QString &status, const QString &payment, const QString &delivery)
    {
        for (const cloud::DocumentSnapshot &order :
             documents(m_fixture->backend(), QStringLiteral("orders"), m_salon)) {
            // An empty payment or delivery text switches that filter off. The first match in query
            // order wins.
            if (order.get(QStringLiteral("status")) == Value(status)
                && (payment.isEmpty() || order.get(QStringLiteral("paymentMethod")) == Value(payment))
                && (delivery.isEmpty() || order.get(QStringLiteral("deliveryMethod")) == Value(delivery)))
                return order;
        }
        // Aborts the whole run, so no value has to be returned. `QFAIL` can't be used here,
        // because it returns without a value.
        qFatal("no demo order %s", qPrintable(status));
    }

    QMap<QString, qint64> stockOf(const cloud::DocumentSnapshot &order)
    {
        // Keyed by product id, so a product that stands on two lines has one entry, holding its
        // stock and not a sum.
        QMap<QString, qint64> stock;
        for (const cloud::Value &line : order.get(QStringLiteral("items")).toList()) {
            const QString product = line.toMap().value(QStringLiteral("productId")).toString();
            stock.insert(product,
                         document(m_fixture->backend(), QStringLiteral("products/") + product)
                             .get(QStringLiteral("stock"))
                             .toInteger());
        }
        return stock;
    }

    // Opens the orders tab and brings the order's card into view.
    OrderCard *openOrder(const QString &orderId)
    {
        BoutiqueScreen *page = open();
        page->findChild<QTabBar *>(QStringLiteral("boutiqueTabs"))->setCurrentIndex(1);
        QListView *list = nullptr;
        // The QTRY macros leave their function with a plain `return;`, which a function returning
        // a pointer doesn't allow. The lambda gives them one that returns nothing.
        [&] {
            QTRY_VERIFY((list = page->findChild<OrdersTab *>()->view()));
            QTRY_VERIFY(list->model()->rowCount() > 0);
        }();
        // `shownCard()` searches the page stored here, so this has to be set before the loop.
        m_page = page;
        OrderCard *card = nullptr;
        for (int row = 0; row < list->model()->rowCount() && !card; ++row) {
            // Each row is scrolled to in turn because a card may not exist until its row comes
            // into view. Each row gets up to 50 waits of 10 ms, half a second, and the first hit
            // ends both loops. Callers check for null, the result when no row brings the card.
            list->scrollTo(list->model()->index(row, 0));
            for (int turn = 0; turn < 50 && !(card = shownCard(orderId)); ++turn)
                QTest::qWait(10);
        }
        return card;
    }

    OrderCard *shownCard(const QString &orderId) const
    {
        // Null when no page was opened, when the page has been deleted, or when the list holds no
        // card for this order.
        return m_page ? m_page->findChild<OrderCard *>(QStringLiteral("order-") + orderId) : nullptr;
    }

    // Members are destroyed from the last to the first, so the window goes before the container
    // and the container before the fixture, as in `cleanup()`.
    std::unique_ptr<DashboardFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<QWidget> m_window;
    // Doesn't own the page. It turns null by itself when the window deletes it.
    QPointer<BoutiqueScreen> m_page;
    QString m_salon;
};

// Widgets need a full QApplication, which this main creates before the test object runs;
// `initTestCase()` already uses it through `qApp`.
QTEST_MAIN(ShopPageTest)
#include "shop_page_test.moc"
