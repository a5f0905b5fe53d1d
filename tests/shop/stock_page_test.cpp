/*
 * Drives the inventory page through its widgets with mouse clicks and typed text, then checks both
 * the labels and the stored documents. A test signs in an owner, stores what it needs under the
 * returned salon id, opens the page and polls with the QTRY_ macros, because data reaches the
 * widgets through the event loop. The fixture with its backend lives for the whole run, while the
 * state container and the window are new for each test or table row. Widgets are looked up by
 * object name, so renaming one in the page breaks these tests.
 */
#include "dashboard/dashboard_fixture.h"

#include "platform/cloud/field_value.h"
#include "platform/state/cells.h"
#include "screens/inventory/inventory_item_card.h"
#include "screens/inventory/inventory_screen.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "theme/app_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

using cloud::Value;
using cloud::ValueMap;

namespace {

// Returns a marker with the name instead of failing on a null root or label. QTRY_COMPARE can thus
// keep polling until the label exists, and a failure tells which one was missing.
QString text(const QWidget *root, const QString &name)
{
    auto *label = root ? root->findChild<QLabel *>(name) : nullptr;
    return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
}

} // namespace

class StockPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once: the theme belongs to the application, and the fixture is shared by all the tests.
    // Without a localization the page speaks French, as most expected texts assume.
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        AppLocalizations::setCurrent(nullptr);
        m_fixture = std::make_unique<DashboardFixture>();
    }

    // Qt Test calls this before every test and every table row, so no state cached for one owner
    // is seen by the next.
    void init() { m_container = std::make_unique<state::Container>(); }

    // Runs after a failed test too, so the language, the layout direction and the session don't
    // leak into the next one. The Arabic rows make the first two resets necessary.
    void cleanup()
    {
        AppLocalizations::setCurrent(nullptr);
        QApplication::setLayoutDirection(Qt::LeftToRight);
        // The window goes first: it owns the screen, which was built on the container and must not
        // outlive it.
        m_window.reset();
        m_container.reset();
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        settle();
    }

    void itemsAndShopSummary()
    {
        // The owner's currency is what makes the price below end in "€".
        const QString salon = m_fixture->signInOwner({{QStringLiteral("currency"), QStringLiteral("EUR")}});
        // The quantity equals the minimum, the edge at which an item already counts as low.
        putItem(QStringLiteral("i-low"),
                {{QStringLiteral("name"), QStringLiteral("Cire")},
                 {QStringLiteral("quantity"), 5},
                 {QStringLiteral("minQuantity"), 5},
                 {QStringLiteral("price"), 12.5}},
                salon);
        // No minimum is stored here, so the card falls back to 2, and 6 is above that. The price
        // of 0 is there to check that its label is hidden.
        putItem(QStringLiteral("i-ok"),
                {{QStringLiteral("name"), QStringLiteral("Gants")},
                 {QStringLiteral("quantity"), 6},
                 {QStringLiteral("price"), 0.0}},
                salon);
        // With stock and threshold in that order, 0 and -1 are out of stock, 3 of 5 is low and 1
        // of 0 is fine. The inactive product is out of stock too, but must not be counted.
        putProduct(QStringLiteral("p-out"), 0, 5, true, salon);
        putProduct(QStringLiteral("p-out2"), -1, 5, true, salon);
        putProduct(QStringLiteral("p-low"), 3, 5, true, salon);
        putProduct(QStringLiteral("p-ok"), 1, 0, true, salon);
        putProduct(QStringLiteral("p-off"), 0, 5, false, salon);
        InventoryScreen *screen = open();

        QTRY_VERIFY(item(screen, QStringLiteral("i-ok")));
        InventoryItemCard *low = item(screen, QStringLiteral("i-low"));
        QCOMPARE(text(low, QStringLiteral("inventoryItemQuantity")), QStringLiteral("Qté: 5 (min: 5)"));
        // The badge exposes its state as a dynamic property, so the check doesn't depend on
        // colours or wording.
        QVERIFY(low->findChild<QLabel *>(QStringLiteral("inventoryItemBadge"))->property("low").toBool());
        QCOMPARE(text(low, QStringLiteral("inventoryItemPrice")), QStringLiteral("12.50 €"));
        InventoryItemCard *ok = item(screen, QStringLiteral("i-ok"));
        QCOMPARE(text(ok, QStringLiteral("inventoryItemQuantity")), QStringLiteral("Qté: 6 (min: 2)"));
        QVERIFY(!ok->findChild<QLabel *>(QStringLiteral("inventoryItemBadge"))->property("low").toBool());
        // isVisibleTo() asks whether the label would show if the card did, so the answer doesn't
        // depend on the card itself being visible at that moment.
        QVERIFY(!ok->findChild<QLabel *>(QStringLiteral("inventoryItemPrice"))->isVisibleTo(ok));

        // The title counts products, not inventory items, and these can arrive later than the
        // cards, hence a wait of its own. Four is the five stored products less the inactive one.
        QTRY_COMPARE(text(screen, QStringLiteral("boutiqueStockTitle")), QStringLiteral("Stock Boutique — 4 produits"));
        QCOMPARE(text(screen, QStringLiteral("boutiqueStockStatus")), QStringLiteral("2 en rupture · 1 stock bas"));

        // Only inactive products: no summary at all.
        for (const char *id : {"p-out", "p-out2", "p-low", "p-ok"})
            m_fixture->backend().patch(QStringLiteral("products/") + QLatin1String(id),
                                       {{QStringLiteral("isActive"), false}});
        QTRY_VERIFY(!screen->findChild<QWidget *>(QStringLiteral("boutiqueStockSection"))->isVisibleTo(screen));
    }

    // The count's word comes whole from the language's table, never a Latin "s" appended to it.
    void shopSummaryCountsInTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("products");
        QTest::addColumn<QString>("title");
        QTest::newRow("fr one") << "fr" << 1 << QStringLiteral("Stock Boutique — 1 produit");
        QTest::newRow("fr two") << "fr" << 2 << QStringLiteral("Stock Boutique — 2 produits");
        QTest::newRow("ar one") << "ar" << 1 << QStringLiteral("مخزون المتجر — 1 منتج");
        QTest::newRow("ar five") << "ar" << 5 << QStringLiteral("مخزون المتجر — 5 منتجات");
        QTest::newRow("en five") << "en" << 5 << QStringLiteral("Shop stock — 5 products");
        QTest::newRow("es two") << "es" << 2 << QStringLiteral("Stock de la tienda — 2 productos");
    }

    void shopSummaryCountsInTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(int, products);
        QFETCH(QString, title);
        // Set before the page is opened, so its texts are in this language from the start;
        // cleanup() puts the default back.
        DashboardFixture::useLanguage(language);
        const QString salon = m_fixture->signInOwner();
        // Each product has its own id, so none overwrites another, and a stock of 10 over a
        // threshold of 5 keeps all of them out of the shortage counts.
        for (int i = 0; i < products; ++i)
            putProduct(QStringLiteral("p%1").arg(i), 10, 5, true, salon);
        InventoryScreen *screen = open();
        QTRY_COMPARE(text(screen, QStringLiteral("boutiqueStockTitle")), title);
    }

    // The buttons move the stored quantity by one, so moves made elsewhere meanwhile are kept.
    void quantityButtonsIncrement()
    {
        const QString salon = m_fixture->signInOwner();
        putItem(QStringLiteral("i1"),
                {{QStringLiteral("name"), QStringLiteral("Oxydant")}, {QStringLiteral("quantity"), 5}}, salon);
        putItem(QStringLiteral("i0"),
                {{QStringLiteral("name"), QStringLiteral("Vide")}, {QStringLiteral("quantity"), 0}}, salon);
        InventoryScreen *screen = open();
        QTRY_VERIFY(item(screen, QStringLiteral("i1")));
        InventoryItemCard *card = item(screen, QStringLiteral("i1"));
        auto *plus = card->findChild<QAbstractButton *>(QStringLiteral("inventoryPlus"));
        auto *minus = card->findChild<QAbstractButton *>(QStringLiteral("inventoryMinus"));

        // Changes the stored quantity behind the page's back, from 5 to 10. A button that wrote
        // the first displayed value plus one would store 6; an increment gives 11.
        m_fixture->backend().patch(QStringLiteral("inventory/i1"), {{QStringLiteral("quantity"), 10}});
        QTest::mouseClick(plus, Qt::LeftButton);
        QTRY_COMPARE(quantity(QStringLiteral("i1")), qint64(11));
        // A click on a disabled button does nothing, so the test waits for the first move to
        // finish before it presses minus.
        QTRY_VERIFY(plus->isEnabled());
        QTest::mouseClick(minus, Qt::LeftButton);
        QTRY_COMPARE(quantity(QStringLiteral("i1")), qint64(10));
        // The card must follow the stored value after both moves; its minimum of 2 is again the
        // fallback, as the item has none.
        QTRY_COMPARE(text(card, QStringLiteral("inventoryItemQuantity")), QStringLiteral("Qté: 10 (min: 2)"));

        // Nothing below zero from this page.
        InventoryItemCard *empty = item(screen, QStringLiteral("i0"));
        QTest::mouseClick(empty->findChild<QAbstractButton *>(QStringLiteral("inventoryMinus")), Qt::LeftButton);
        // The quantity is 0 before the click as well, so polling for 0 would pass at once. Pending
        // work gets its chance to run first, and then the value is read.
        settle();
        QCOMPARE(quantity(QStringLiteral("i0")), qint64(0));
    }

    // The first three columns are typed into the form and the last three are expected in the
    // database. A null price means that the stored document must have no price field.
    void addDialog_data()
    {
        QTest::addColumn<QString>("quantityText");
        QTest::addColumn<QString>("minimumText");
        QTest::addColumn<QString>("priceText");
        QTest::addColumn<qint64>("quantity");
        QTest::addColumn<qint64>("minimum");
        QTest::addColumn<Value>("price");
        QTest::newRow("as typed") << "3"
                                  << "1"
                                  << "12.50" << qint64(3) << qint64(1) << Value(12.5);
        // An emptied minimum is stored as 5. That differs from the 2 a card shows for an item
        // stored without any minimum.
        QTest::newRow("emptied") << ""
                                 << ""
                                 << "" << qint64(0) << qint64(5) << Value();
        // A typed 0 is a price and gets stored, unlike an emptied field.
        QTest::newRow("price kept at 0") << "0"
                                         << "5"
                                         << "0" << qint64(0) << qint64(5) << Value(0.0);
        // None of the three texts is accepted: 2.5 is not cut to 2 but becomes 0, -1 gives the
        // default minimum of 5, and the comma leaves the item without a price.
        QTest::newRow("decimal comma, decimal quantity") << "2.5"
                                                         << "-1"
                                                         << "12,50" << qint64(0) << qint64(5) << Value();
        // "nan" converts to a double without an error, yet must not be stored; the other two
        // fields are kept all the same.
        QTest::newRow("non-finite price") << "4"
                                          << "2"
                                          << "nan" << qint64(4) << qint64(2) << Value();
    }

    void addDialog()
    {
        QFETCH(QString, quantityText);
        QFETCH(QString, minimumText);
        QFETCH(QString, priceText);
        QFETCH(qint64, quantity);
        QFETCH(qint64, minimum);
        QFETCH(Value, price);
        const QString salon = m_fixture->signInOwner();
        InventoryScreen *screen = open();
        QTest::mouseClick(screen->findChild<QPushButton *>(QStringLiteral("inventoryAddButton")), Qt::LeftButton);
        QWidget *form = nullptr;
        // The assignment inside the macro is repeated at each poll, so form is set as soon as the
        // dialog exists. The search starts at the window, as the dialog need not be a child of the
        // screen.
        QTRY_VERIFY((form = m_window->findChild<QWidget *>(QStringLiteral("inventoryItemForm"))));
        // Closing the dialog may delete the button; a QPointer then turns null instead of
        // dangling, which the second press below depends on.
        const QPointer<QPushButton> confirm = form->findChild<QPushButton *>(QStringLiteral("inventoryAddConfirm"));
        // Without a name nothing is added.
        QTest::mouseClick(confirm, Qt::LeftButton);
        settle();
        QVERIFY(m_window->findChild<QWidget *>(QStringLiteral("inventoryItemForm")));

        // The blanks around the name must be gone in the stored item.
        form->findChild<QLineEdit *>(QStringLiteral("inventoryNameField"))->setText(QStringLiteral("  Bigoudis  "));
        form->findChild<QLineEdit *>(QStringLiteral("inventoryQuantityField"))->setText(quantityText);
        form->findChild<QLineEdit *>(QStringLiteral("inventoryMinimumField"))->setText(minimumText);
        form->findChild<QLineEdit *>(QStringLiteral("inventoryPriceField"))->setText(priceText);
        // A double press adds one item.
        confirm->click();
        // The second press follows with no event loop in between, before a deferred close could
        // take effect. If the first press has already deleted the button, there is nothing left to
        // press.
        if (confirm)
            confirm->click();
        QTRY_VERIFY(!m_window->findChild<QWidget *>(QStringLiteral("inventoryItemForm")));
        QTRY_VERIFY(screen->findChild<InventoryItemCard *>());
        // One card is enough to end the wait above, so a second item still on its way gets time to
        // land before the count.
        settle();
        // Reads the database rather than the page, so that a duplicate or a wrong field can't be
        // hidden by the display. The filter limits the count to the signed-in owner's salon.
        const QList<cloud::DocumentSnapshot> items =
            test::await(m_fixture->backend()
                            .database()
                            .collection(QStringLiteral("inventory"))
                            .where(QStringLiteral("salonId"), cloud::FilterOp::Equal, salon)
                            .get())
                .docs();
        QCOMPARE(items.size(), 1);
        const cloud::DocumentSnapshot &stored = items.first();
        QCOMPARE(stored.get(QStringLiteral("name")), Value(QStringLiteral("Bigoudis")));
        QCOMPARE(stored.get(QStringLiteral("quantity")), Value(quantity));
        QCOMPARE(stored.get(QStringLiteral("minQuantity")), Value(minimum));
        // Checks that the field is absent, which is stricter than reading it back as null.
        QCOMPARE(stored.contains(QStringLiteral("price")), !price.isNull());
        if (!price.isNull())
            QCOMPARE(stored.get(QStringLiteral("price")), price);
        // The test never touches the category or the unit, so these are the values the form starts
        // with.
        QCOMPARE(stored.get(QStringLiteral("category")), Value(QStringLiteral("Produit")));
        QCOMPARE(stored.get(QStringLiteral("unit")), Value(QStringLiteral("unité")));
    }

private:
    // Needs the container made by init(). The window owns the screen as its parent, so the
    // returned pointer is valid until cleanup() or another call replaces the window. No layout
    // ties the two together, so the screen is given the window's size by hand.
    InventoryScreen *open()
    {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1100, 800);
        auto *screen = new InventoryScreen(*m_container, m_window.get());
        screen->resize(m_window->size());
        m_window->show();
        return screen;
    }

    // Returns null while the item has no card, which lets callers poll with QTRY_VERIFY until it
    // appears.
    static InventoryItemCard *item(const QWidget *screen, const QString &id)
    {
        return screen->findChild<InventoryItemCard *>(QStringLiteral("inventoryItem-") + id);
    }

    // Takes the fields by value because it adds the salon id to them, the link by which stored
    // items are found again.
    void putItem(const QString &id, ValueMap fields, const QString &salon)
    {
        fields.insert(QStringLiteral("salonId"), salon);
        m_fixture->backend().put(QStringLiteral("inventory/") + id, fields);
    }

    // The id also serves as the name, as these tests check counts and never a product's name.
    void putProduct(const QString &id, qint64 stock, qint64 threshold, bool active, const QString &salon)
    {
        m_fixture->backend().put(QStringLiteral("products/") + id,
                                 {{QStringLiteral("salonId"), salon},
                                  {QStringLiteral("name"), id},
                                  {QStringLiteral("stock"), stock},
                                  {QStringLiteral("lowStockThreshold"), threshold},
                                  {QStringLiteral("isActive"), active},
                                  {QStringLiteral("createdAt"), cloud::Timestamp::now()}});
    }

    // Reads the stored document, not the label. QTRY_COMPARE evaluates its expression again at
    // each poll, so every attempt is a fresh read.
    qint64 quantity(const QString &id) const
    {
        return test::await(m_fixture->backend().database().doc(QStringLiteral("inventory/") + id).get())
            .get(QStringLiteral("quantity"))
            .toInteger();
    }

    // Members are destroyed in reverse order, so even without cleanup() the window would go before
    // the container, and the fixture last.
    std::unique_ptr<DashboardFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<QWidget> m_window;
};

QTEST_MAIN(StockPageTest)
#include "stock_page_test.moc"
