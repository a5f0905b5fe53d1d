// Renders the shop page (products, orders and their dialogs) and the stock page (with its add
// dialog) with the demo salon, in French and in Arabic, at both window sizes.
#include "screenshots/screenshot_session.h"
#include "shell/shell_fixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

// Positions in the shell's page order, the same numbering that the shell pictures use for their
// file names.
constexpr int kInventoryPage = 8;
constexpr int kBoutiquePage = 10;

// Presses the visible button of that name with a real mouse event at its centre. When there is
// none, the check returns from this helper and not from the test, which is marked as failed but
// goes on to its next line.
void click(QWidget *root, const QString &name)
{
    auto *button = shownChild<QAbstractButton>(root, name);
    QVERIFY2(button, qPrintable(name));
    QTest::mouseClick(button, Qt::LeftButton);
}

// Closes the open dialog the way a person would: Escape.
void dismiss(QWidget *window)
{
    // The key goes to the widget that has the focus, as it would from a keyboard, or to the window
    // when nothing has it. The short wait lets the dialog close before the next step looks for
    // widgets.
    QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
    QTest::qWait(200);
}

} // namespace

class ShopScreenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { ShellFixture::start(); }

    void stock_data() { ScreenshotSession::addVariants(); }

    void stock()
    {
        SCREENSHOT_SESSION(session);
        session.showPage(kInventoryPage);
        // The grid is awaited because its content may come after the page itself is shown.
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("inventoryGrid")));
        session.save(QStringLiteral("stock_page"));
        click(&session.window(), QStringLiteral("inventoryAddButton"));
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("inventoryItemForm")));
        session.save(QStringLiteral("stock_add_dialog"));
    }

    void products_data() { ScreenshotSession::addVariants(); }

    void products()
    {
        SCREENSHOT_SESSION(session);
        session.showPage(kBoutiquePage);
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("productsTable")));
        session.save(QStringLiteral("shop_products"));

        click(&session.window(), QStringLiteral("boutiqueAddProduct"));
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("productDialog")));
        session.save(QStringLiteral("shop_product_new"));
        dismiss(&session.window());

        // The edit buttons belong to the products, so one being visible means that a product is
        // listed and that the page can be used again after the dialog.
        QTRY_VERIFY(shownChild<QAbstractButton>(&session.window(), QStringLiteral("productEdit")));
        click(&session.window(), QStringLiteral("productEdit"));
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("productDialog")));
        session.save(QStringLiteral("shop_product_edit"));
        dismiss(&session.window());

        // The last dialog is dismissed as well, so the demo product is not deleted and stays there
        // for the rows that follow.
        click(&session.window(), QStringLiteral("productDelete"));
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("deleteProductDialog")));
        session.save(QStringLiteral("shop_product_delete"));
        dismiss(&session.window());
    }

    void orders_data() { ScreenshotSession::addVariants(); }

    void orders()
    {
        SCREENSHOT_SESSION(session);
        session.showPage(kBoutiquePage);
        auto *tabs = shownChild<QTabBar>(&session.window(), QStringLiteral("boutiqueTabs"));
        QVERIFY(tabs);
        // Tabs count from 0, so this is the second one, the orders; the products are shown first.
        tabs->setCurrentIndex(1);
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("ordersList")));
        session.save(QStringLiteral("shop_orders"));

        // The button for a return is looked for at the end of the list, so the list is scrolled
        // down before the wait.
        shownChild<QListView>(&session.window(), QStringLiteral("ordersList"))->scrollToBottom();
        QTRY_VERIFY(shownChild<QAbstractButton>(&session.window(), QStringLiteral("orderReturn")));
        click(&session.window(), QStringLiteral("orderReturn"));
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("returnOrderDialog")));
        session.save(QStringLiteral("shop_return_dialog"));
        // Leaves the return unconfirmed, so the order keeps its state for the next row.
        dismiss(&session.window());

        auto *search = shownChild<QLineEdit>(&session.window(), QStringLiteral("ordersSearch"));
        // A text that no demo order is expected to match, typed key by key so that the field
        // filters as it does for a person. The empty state must then replace the list.
        QTest::keyClicks(search, QStringLiteral("zzz"));
        QTRY_VERIFY(shownChild<QWidget>(&session.window(), QStringLiteral("ordersEmpty")));
        session.save(QStringLiteral("shop_orders_none"));
    }
};

QTEST_MAIN(ShopScreenshots)
#include "shop_screenshots.moc"
