/*
 * Checks the rules behind a shop's product form, order buttons, order search and stock levels by
 * calling their functions directly, with no window. Each _data slot fills a table, and Qt Test
 * runs the slot of the same base name once per row, with QFETCH reading the columns by name.
 * Optional prices and lists of actions are first turned into text by small helpers, so a table
 * cell can hold the expected value and a failure prints it. The language is cleared once before
 * the first test, since some checks compare French labels.
 */
#include "models/order_model.h"
#include "screens/boutique/order_actions.h"
#include "screens/boutique/order_search.h"
#include "screens/boutique/product_form_input.h"
#include "services/app_localizations.h"
#include "utils/stock_level.h"

#include <QtTest>

using order_actions::Action;

namespace {

// Sets just the four fields that the action and label checks vary; the others keep the model's
// defaults. The payment status stays optional so that an order without one can be built.
OrderModel order(const QString &status, const QString &delivery, const QString &payment,
                 const std::optional<QString> &paymentStatus)
{
    OrderModel o;
    o.status = status;
    o.deliveryMethod = delivery;
    o.paymentMethod = payment;
    o.paymentStatus = paymentStatus;
    return o;
}

// Keeps the order of the list, so a comparison also checks the order in which actions are offered:
// Cancel then Confirm gives "cancel,confirm", and an empty list gives "". An action without a case
// here would add nothing to the text, so a new one needs its own word.
QString names(const QList<Action> &actions)
{
    QStringList result;
    for (Action action : actions) {
        switch (action) {
        case Action::Cancel: result << QStringLiteral("cancel"); break;
        case Action::Confirm: result << QStringLiteral("confirm"); break;
        case Action::HandOver: result << QStringLiteral("handOver"); break;
        case Action::Return: result << QStringLiteral("return"); break;
        }
    }
    return result.join(QLatin1Char(','));
}

// Gives "none" for an absent value, which no printed number can equal, so one text column covers
// both outcomes.
QString shown(const std::optional<double> &value)
{
    return value ? QString::number(*value) : QStringLiteral("none");
}

} // namespace

class ShopRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // With no current localization the labels come out in French, which the expected texts such as
    // "Confirmée" rely on.
    void initTestCase() { AppLocalizations::setCurrent(nullptr); }

    void priceField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("price");
        // The blanks are trimmed, and the last zero goes because the parsed number is what gets
        // printed: " 12.50 " becomes 12.5, then "12.5".
        QTest::newRow("point decimals") << " 12.50 "
                                        << "12.5";
        // A comma makes the whole text unreadable; it is not cut to 12 nor read as 1250.
        QTest::newRow("comma decimals") << "12,50"
                                        << "none";
        // A price has to be above zero, so 0 counts as no price at all.
        QTest::newRow("zero") << "0"
                              << "none";
        QTest::newRow("negative") << "-3"
                                  << "none";
        QTest::newRow("empty") << ""
                               << "none";
        QTest::newRow("nan") << "nan"
                             << "none";
        QTest::newRow("infinity") << "inf"
                                  << "none";
        // 1e400 lies beyond the largest double, about 1.8e308.
        QTest::newRow("overflow") << "1e400"
                                  << "none";
    }

    void priceField()
    {
        QFETCH(QString, text);
        QFETCH(QString, price);
        QCOMPARE(shown(product_form_input::price(text)), price);
    }

    // Reads the same text through three parsers whose fallbacks differ: unreadable text gives 0
    // for stock, 5 for the threshold and 0 for days.
    void wholeNumberFields_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<qint64>("threshold");
        QTest::addColumn<qint64>("days");
        QTest::newRow("empty") << "" << qint64(0) << qint64(5) << qint64(0);
        // A decimal is refused rather than truncated, so stock is 0 here and not 2.
        QTest::newRow("decimal") << "2.5" << qint64(0) << qint64(5) << qint64(0);
        // Stock may go below zero and keeps -3, while the threshold and the days treat a negative
        // like unreadable text.
        QTest::newRow("negative") << "-3" << qint64(-3) << qint64(5) << qint64(0);
        // A typed 0 is a real threshold, unlike an empty field, which gives 5.
        QTest::newRow("zero") << "0" << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("blanks around") << " 7 " << qint64(7) << qint64(7) << qint64(7);
        // Blanks are dropped at the ends only; one between the sign and the digit makes the number
        // unreadable.
        QTest::newRow("sign then blank") << "- 3" << qint64(0) << qint64(5) << qint64(0);
        QTest::newRow("exponent") << "1e3" << qint64(0) << qint64(5) << qint64(0);
    }

    void wholeNumberFields()
    {
        QFETCH(QString, text);
        QFETCH(qint64, stock);
        QFETCH(qint64, threshold);
        QFETCH(qint64, days);
        QCOMPARE(product_form_input::stock(text), stock);
        QCOMPARE(product_form_input::threshold(text), threshold);
        QCOMPARE(product_form_input::days(text), days);
    }

    // Bad input gives a fee of 0, where the price parser reports an absent value instead.
    void feeField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("fee");
        QTest::newRow("decimals kept") << "12.75" << 12.75;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("nan") << "nan" << 0.0;
        QTest::newRow("negative") << "-5" << 0.0;
    }

    void feeField()
    {
        QFETCH(QString, text);
        QFETCH(double, fee);
        // QCOMPARE allows doubles a small relative tolerance, but against 0.0 that leaves no room:
        // the fallback must be exactly zero.
        QCOMPARE(product_form_input::fee(text), fee);
    }

    void storedAmountsKeepTheirDecimals_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("whole") << 120.0 << "120";
        QTest::newRow("cents") << 12.4 << "12.4";
        // In binary the sum is 0.30000000000000004, so the text has to be rounded before it is
        // shown in a field.
        QTest::newRow("binary noise") << 0.1 + 0.2 << "0.3";
        // Six significant digits, the default of QString::number, would give "1.23457e+06"; all
        // the digits have to stay.
        QTest::newRow("large") << 1234567.0 << "1234567";
    }

    void storedAmountsKeepTheirDecimals()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(product_form_input::amountText(amount), text);
    }

    void cities_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("cities");
        // Splitting at the commas gives "Rabat", " ", "Fès " and " "; after trimming, the two
        // blank pieces are dropped and the order of the others is kept.
        QTest::newRow("blank pieces dropped") << "cities"
                                              << "Rabat, ,Fès , " << QStringList{"Rabat", "Fès"};
        // The type decides first: with "national" the typed city is ignored.
        QTest::newRow("other type") << "national"
                                    << "Rabat" << QStringList{};
        QTest::newRow("empty") << "cities"
                               << "" << QStringList{};
    }

    void cities()
    {
        QFETCH(QString, type);
        QFETCH(QString, text);
        QFETCH(QStringList, cities);
        QCOMPARE(product_form_input::cities(text, type), cities);
    }

    // An empty payment status in the table means that the order has none. The last column lists
    // the expected actions in the order they are offered.
    void orderActions_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QString>("payment");
        QTest::addColumn<QString>("paymentStatus");
        QTest::addColumn<QString>("actions");
        QTest::newRow("pending cash") << "pending"
                                      << "pickup"
                                      << "cod"
                                      << ""
                                      << "cancel,confirm";
        // Payment adds the hand-over to a pending cash order without taking confirmation away.
        QTest::newRow("pending cash paid") << "pending"
                                           << "delivery"
                                           << "cod"
                                           << "paid"
                                           << "cancel,confirm,handOver";
        // Confirmation is not offered for a card order; until it is paid, cancelling is all that
        // is left.
        QTest::newRow("pending card unpaid") << "pending"
                                             << "delivery"
                                             << "card"
                                             << ""
                                             << "cancel";
        QTest::newRow("pending card paid") << "pending"
                                           << "pickup"
                                           << "card"
                                           << "paid"
                                           << "cancel,handOver";
        // Once confirmed, a cash order can be handed over while still unpaid, and can no longer be
        // cancelled.
        QTest::newRow("confirmed") << "confirmed"
                                   << "pickup"
                                   << "cod"
                                   << ""
                                   << "handOver";
        // A return needs both the delivered status and the method "delivery"; the two rows after
        // this one change the method and get nothing.
        QTest::newRow("delivered delivery") << "delivered"
                                            << "delivery"
                                            << "cod"
                                            << ""
                                            << "return";
        QTest::newRow("delivered pickup") << "delivered"
                                          << "pickup"
                                          << "card"
                                          << "paid"
                                          << "";
        QTest::newRow("delivered other method") << "delivered"
                                                << "courier"
                                                << "cod"
                                                << ""
                                                << "";
        QTest::newRow("cancelled") << "cancelled"
                                   << "delivery"
                                   << "cod"
                                   << ""
                                   << "";
        // A status the rules don't know offers nothing, even when the order is paid.
        QTest::newRow("unknown status") << "refunded"
                                        << "delivery"
                                        << "cod"
                                        << "paid"
                                        << "";
    }

    void orderActions()
    {
        QFETCH(QString, status);
        QFETCH(QString, delivery);
        QFETCH(QString, payment);
        QFETCH(QString, paymentStatus);
        QFETCH(QString, actions);
        // The empty cell becomes nullopt rather than an optional holding an empty string, so the
        // rule sees a status that is truly absent.
        const OrderModel o = order(status, delivery, payment,
                                   paymentStatus.isEmpty() ? std::nullopt : std::optional<QString>(paymentStatus));
        QCOMPARE(names(order_actions::offered(o)), actions);
    }

    void statusChipAndHandOver()
    {
        QCOMPARE(order_actions::statusText(QStringLiteral("confirmed")), QStringLiteral("Confirmée"));
        // An unknown status is shown as its raw code, with an opaque grey, so the chip still has a
        // text and a colour.
        QCOMPARE(order_actions::statusText(QStringLiteral("refunded")), QStringLiteral("refunded"));
        QCOMPARE(order_actions::statusColor(QStringLiteral("refunded")), QColor::fromRgba(0xFF9E9E9E));
        // The wording depends on the delivery method: a pickup order is "récupérée", while
        // "courier" gets "livrée".
        QCOMPARE(order_actions::handOverText(order(QStringLiteral("confirmed"), QStringLiteral("pickup"), {}, {})),
                 QStringLiteral("Marquer récupérée"));
        QCOMPARE(order_actions::handOverText(order(QStringLiteral("confirmed"), QStringLiteral("courier"), {}, {})),
                 QStringLiteral("Marquer livrée"));
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("matches");
        // The order: Salma Fassi, phone 06 12 34 56, one line "Sérum 12 ml".
        QTest::newRow("blanks only") << "   " << true;
        QTest::newRow("name, any case") << "SALMA" << true;
        // The stored phone is reduced to 6123456, without blanks or its leading zero, and 612 is
        // found in it.
        QTest::newRow("phone without its zero") << "612" << true;
        QTest::newRow("phone with its zero") << "0612" << true;
        // Stripping the zero leaves no digits, and an empty string is contained in every phone;
        // the phone test has to be skipped or "0" would match each order that has one.
        QTest::newRow("single zero tests no phone") << "0" << false;
        QTest::newRow("line name") << "sérum" << true;
        QTest::newRow("digits in a line name") << "12 ml" << true;
        // The whole text is in neither the name nor the line, so the match comes from its digits:
        // 0612 becomes 612.
        QTest::newRow("letters and digits: phone by digits") << "ana 0612" << true;
        QTest::newRow("nothing") << "kenza" << false;
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(bool, matches);
        OrderModel o;
        o.clientName = QStringLiteral("Salma Fassi");
        o.clientPhone = QStringLiteral("06 12 34 56");
        OrderItem item;
        item.name = QStringLiteral("Sérum 12 ml");
        o.items = {item};
        QCOMPARE(order_search::matches(o, query), matches);
        QCOMPARE(order_search::normalizeDigits(QStringLiteral("+33 6 12")), QStringLiteral("33612"));
        // One leading zero is removed, not all of them: "007" keeps its second zero.
        QCOMPARE(order_search::normalizeDigits(QStringLiteral("007")), QStringLiteral("07"));
    }

    void periods()
    {
        // A fixed UTC moment keeps the result free of the machine's clock, time zone and daylight
        // saving.
        const QDateTime now(QDate(2025, 6, 11), QTime(15, 0), QTimeZone::utc());
        // A month is 30 days rather than a calendar month: from 11 June the cut-off is 12 May, at
        // the same time of day.
        QCOMPARE(order_search::cutoff(order_search::Period::Month, now), now.addDays(-30));
        QCOMPARE(order_search::cutoff(order_search::Period::All, now), std::nullopt);
        // A cut-off chosen earlier in the run is shown as the period it came from.
        const QDateTime later = now.addSecs(3600);
        // An hour later no period gives exactly this cut-off any more, so the lookup has to take
        // the nearest one instead of testing equality.
        QCOMPARE(order_search::closestPeriod(order_search::cutoff(order_search::Period::ThreeMonths, now), later),
                 order_search::Period::ThreeMonths);
        QCOMPARE(order_search::closestPeriod(std::nullopt, later), order_search::Period::All);
    }

    // Covers both sides of each limit. Zero or less is Out whatever the threshold, and the Low
    // range runs from 1 up to and including the threshold: 5 of 5 is Low, 6 of 5 is Ok.
    void stockLevels_data()
    {
        QTest::addColumn<qint64>("stock");
        QTest::addColumn<qint64>("threshold");
        QTest::addColumn<int>("level");
        QTest::newRow("0 of 5") << qint64(0) << qint64(5) << int(StockLevel::Out);
        QTest::newRow("1 of 5") << qint64(1) << qint64(5) << int(StockLevel::Low);
        QTest::newRow("5 of 5") << qint64(5) << qint64(5) << int(StockLevel::Low);
        QTest::newRow("6 of 5") << qint64(6) << qint64(5) << int(StockLevel::Ok);
        QTest::newRow("negative") << qint64(-2) << qint64(5) << int(StockLevel::Out);
        // A threshold of 0 or below leaves the Low range empty, so a single piece in stock is
        // already Ok.
        QTest::newRow("1 of 0") << qint64(1) << qint64(0) << int(StockLevel::Ok);
        QTest::newRow("1 of -1") << qint64(1) << qint64(-1) << int(StockLevel::Ok);
    }

    void stockLevels()
    {
        QFETCH(qint64, stock);
        QFETCH(qint64, threshold);
        QFETCH(int, level);
        QCOMPARE(int(productStockLevel(stock, threshold)), level);
    }
};

// QTEST_MAIN supplies main(). The class with Q_OBJECT is declared in this .cpp, so its generated
// moc code has to be included after it.
QTEST_MAIN(ShopRulesTest)
#include "shop_rules_test.moc"
