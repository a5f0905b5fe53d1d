// What every number field of every form stores, and what the form shows, for what an owner may
// type: group separators of several languages, a decimal comma, exponents, blanks, words, signs,
// values no record holds and digits of another script. A row's stored value is the null Value
// when nothing is stored (for a record always written: when its key is left out).
#include "dashboard/dashboard_fixture.h"

#include "models/message_model.h"
#include "models/salon_model.h"
#include "platform/cloud/database.h"
#include "platform/state/container.h"
#include "platform/ui/transient_message.h"
#include "providers/owner_providers.h"
#include "screens/boutique/boutique_screen.h"
#include "screens/finances/finances_screen.h"
#include "screens/inventory/inventory_screen.h"
#include "screens/messages/approve_request_form.h"
#include "screens/promotions/google_review_dialog.h"
#include "screens/promotions/promotion_dialog.h"
#include "screens/services_packs/pack_editor.h"
#include "screens/services_packs/service_editor.h"
#include "screens/stripe_connect/cart_deposit_card.h"
#include "screens/stripe_connect/no_show_deposit_card.h"
#include "services/app_localizations.h"
#include "support/await_task.h"
#include "theme/app_theme.h"
#include "widgets/desktop_dialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QScrollArea>
#include <QTest>

#include <limits>

using cloud::Value;
using cloud::ValueList;
using cloud::ValueMap;

namespace {

// A default-built Value, the null that marks "nothing stored". Tests compare it with what value()
// gives for a key left out, and several use isNull() on it to work out how many records to expect.
const Value kNothing;
// A null QString. It equals the empty text that shownText() returns when the window shows no
// message, so a silent row passes the same comparison as a row with a message.
const QString kSilent;
// The texts below are compared whole with what the window shows, accents and punctuation included.
// A change of wording in a form has to be repeated here.
const QString kPriceInvalid = QStringLiteral("Veuillez saisir un prix valide.");
const QString kAmountInvalid = QStringLiteral("Veuillez saisir un montant valide.");
const QString kDepositSaved = QStringLiteral("Politique d'acompte enregistrée.");
const QString kDepositInvalid =
    QStringLiteral("Renseignez le seuil ET l'acompte, ou laissez les deux vides pour désactiver.");
const QString kRateSaved = QStringLiteral("Enregistré ✅");
const QString kRateInvalid = QStringLiteral("Le pourcentage doit être entre 1 et 100.");
const QString kPercentInvalid = QStringLiteral("Le pourcentage doit être un nombre entre 1 et 100.");

// The double parameter fixes the type of the expected Value: real(1000) holds 1000.0, where a bare
// 1000 would be an int.
Value real(double value)
{
    return Value(value);
}

// The counterpart for integer fields: the literal is widened to 64 bits before the Value is built.
Value whole(qint64 value)
{
    return Value(value);
}

// The column names are the ones the tests pass to QFETCH, and their order and types are the ones
// row() streams, so the three places change together.
void columns()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<Value>("stored");
    QTest::addColumn<QString>("shown");
}

// The tag is the input between quotes, so that blanks show in the test output: " 12 " keeps its
// spaces and the empty input is named "" rather than nothing.
void row(const QString &input, const Value &stored, const QString &shown)
{
    QTest::newRow(qPrintable(QLatin1Char('"') + input + QLatin1Char('"'))) << input << stored << shown;
}

// Types over what the field holds, as a person would (the forms listen to edits, not to setText).
void typeInto(QLineEdit *edit, const QString &text)
{
    // In a helper, a failed QVERIFY returns from the helper alone: the row is marked as failed and
    // a null field is not touched, but the calling test goes on.
    QVERIFY(edit);
    // The old text is removed first, so a row with an empty input really leaves the field blank,
    // even where the helper typed a valid 100 just before.
    edit->selectAll();
    edit->del();
    edit->insert(text);
}

} // namespace

// Qt Test runs each private slot once for each row of its _data slot, with init() before and
// cleanup() after the row. A test signs in an owner, shows a page, card or dialog, types one
// input, saves, then reads the record back from the fixture's database and compares it with the
// row, and the visible messages with the expected text. The helpers sit in plain private sections
// so that Qt doesn't take them for tests.
class NumberFieldsTest : public QObject
{
    Q_OBJECT

private:
    // Made once and kept for the whole run, while the container and the window are renewed around
    // each row. Members are destroyed in reverse order, so the window goes before the container
    // and the container before the fixture, as in cleanup().
    std::unique_ptr<DashboardFixture> m_fixture;
    std::unique_ptr<state::Container> m_container;
    std::unique_ptr<QMainWindow> m_window;
    // Set by openSalon() and read by salon(), salonModel() and records(). It keeps its value
    // between rows, so a test must call openSalon() before any of them or it would look at the
    // salon of an earlier row.
    QString m_salonId;

    // Replaces the window of the test and takes ownership of the central widget. Without one, a
    // plain widget is put in, and the returned pointer serves as parent for the dialogs. The
    // window must really be shown, since shownChild() and shownText() go by isVisible(), which is
    // false for everything inside a hidden window.
    QWidget *showWindow(QWidget *central = nullptr)
    {
        m_window = std::make_unique<QMainWindow>();
        m_window->resize(1280, 800);
        m_window->setCentralWidget(central ? central : new QWidget);
        m_window->show();
        return m_window->centralWidget();
    }

    // The given fields are handed to the fixture with the sign-in. Call it before building a page,
    // which needs the signed-in owner and the salon id.
    void openSalon(const ValueMap &fields = {}) { m_salonId = m_fixture->signInOwner(fields); }

    // Whether the pages have the salon: some forms read it only when they save.
    bool salonRead() const
    {
        // Two levels are checked: the provider has delivered a value, and that value holds a salon
        // rather than an empty optional.
        const auto salon = m_container->read(ownerSalonProvider);
        return salon.hasValue() && salon.value()->has_value();
    }

    // Reads the salon's document at the time of the call, for the editors that take a model as
    // argument. It therefore includes the fields given to openSalon(), such as the service that
    // packPrice() needs.
    SalonModel salonModel() const
    {
        const cloud::DocumentSnapshot document =
            test::await(m_fixture->backend().database().doc(QStringLiteral("salons/") + m_salonId).get());
        return SalonModel::fromDocument(document);
    }

    // Read from the database, not from the form or the container, so the tests check what was
    // written rather than what a widget believes it saved.
    ValueMap salon() const { return stored(QStringLiteral("salons/") + m_salonId); }

    ValueMap stored(const QString &path) const
    {
        return test::await(m_fixture->backend().database().doc(path).get()).data();
    }

    QList<ValueMap> records(const QString &collection) const
    {
        // The filter on the salon keeps records of other salons out of the counts, as the database
        // is shared by all rows. The query sets no order, so taking the first record is meaningful
        // only when there is just one.
        QList<ValueMap> found;
        auto query = m_fixture->backend()
                         .database()
                         .collection(collection)
                         .where(QStringLiteral("salonId"), cloud::FilterOp::Equal, m_salonId)
                         .get();
        const cloud::QuerySnapshot snapshot = test::await(std::move(query));
        for (const cloud::DocumentSnapshot &document : snapshot.docs())
            found.append(document.data());
        return found;
    }

    template<typename T = QWidget>
    T *shownChild(const QString &name) const
    {
        // isVisible() also needs every ancestor up to the window to be visible, so a closed dialog
        // that is not deleted yet counts as gone. The search goes down through all levels, and
        // null means either missing or hidden.
        for (T *widget : m_window->findChildren<T *>(name)) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    // The leading :: is needed: inside the class the plain name finds this member, which takes a
    // field name, and hides the free function that takes the widget.
    void typeInto(const QString &field, const QString &text) { ::typeInto(shownOrHidden(field), text); }

    QLineEdit *shownOrHidden(const QString &field) const
    {
        // The visible field wins when several share the name. The fallback lets a helper fill a
        // field the form is not showing at the moment; null is returned when there is none at all,
        // which the free typeInto() reports.
        QLineEdit *edit = shownChild<QLineEdit>(field);
        return edit ? edit : m_window->findChild<QLineEdit *>(field);
    }

    // Fails with the button's name when it is not visible. As with the other checks in helpers,
    // the failure ends this function and not the test that called it.
    void press(const QString &button)
    {
        auto *found = shownChild<QAbstractButton>(button);
        QVERIFY2(found, qPrintable(button));
        // A click lands where the button shows: bring it into the views that scroll it.
        for (QWidget *parent = found->parentWidget(); parent; parent = parent->parentWidget()) {
            // The walk goes from the button outwards and doesn't stop at the first scroll area, so
            // nested ones are each scrolled. The 4 pixels are the margin kept around the button.
            if (auto *scroll = qobject_cast<QScrollArea *>(parent))
                scroll->ensureWidgetVisible(found, 4, 4);
        }
        // Lets the scrolling and layout take effect before the click is placed.
        QCoreApplication::processEvents();
        QTest::mouseClick(found, Qt::LeftButton);
    }

    // Presses `button` until the form `form` shows: the pages open their forms once the salon is read.
    bool opens(const QString &button, const QString &form)
    {
        // Each round clicks if the button is there and then waits up to 100 ms for the form, for 5
        // seconds in all. The inner wait ends as soon as the form shows, so no further click
        // follows.
        return QTest::qWaitFor(
            [&] {
                // A button that is missing in the first rounds is expected here, which is why
                // press(), which would fail the test, is not used.
                if (auto *found = shownChild<QAbstractButton>(button))
                    QTest::mouseClick(found, Qt::LeftButton);
                return QTest::qWaitFor([&] { return shownChild(form) != nullptr; }, 100);
            },
            5000);
    }

    // Every error or message the window shows: transient messages, field errors, error boxes.
    QString shownText() const
    {
        // The texts are joined in a fixed order, transient messages before labels. Two messages at
        // once give "A | B", which matches no single expected text, so an extra message fails the
        // row too.
        QStringList texts;
        for (auto *message : m_window->findChildren<ui::TransientMessage *>()) {
            if (message->isVisible())
                texts.append(message->text());
        }
        for (auto *label : m_window->findChildren<QLabel *>()) {
            // Labels are picked by the end of their object name. An error label named otherwise
            // would not be seen here, and a row expecting silence would pass in spite of it.
            const QString name = label->objectName();
            if (label->isVisible() && !label->text().isEmpty()
                && (name.endsWith(QLatin1String("Error")) || name.endsWith(QLatin1String("ErrorText"))))
                texts.append(label->text());
        }
        return texts.join(QStringLiteral(" | "));
    }

    // Saves with `button` and waits for its end: the form `form` gone, or something shown, or
    // (for a refusal that says nothing) a moment without either.
    void save(const QString &button, const QString &form)
    {
        // The result of the wait is dropped on purpose: running out the 500 ms is a normal end for
        // a form that refuses in silence. What happened is judged afterwards by the caller, from
        // the database and the texts shown.
        press(button);
        (void)QTest::qWaitFor([&] { return !shownChild(form) || !shownText().isEmpty(); }, 500);
        settle();
    }

    // Called last in the tests, after the stored value is checked, because a mismatch here returns
    // from this helper only.
    void checkShown(const QString &shown) { QCOMPARE(shownText(), shown); }

private Q_SLOTS:
    // Runs once, before the first row: the theme belongs to the application and the fixture is
    // shared, so neither is redone for each row.
    void initTestCase()
    {
        AppTheme::apply(*qApp);
        m_fixture = std::make_unique<DashboardFixture>();
    }

    void init()
    {
        // No localizations are current during a row, and the expected messages above are the texts
        // the forms show in that state. Setting it before every row keeps one test from changing
        // the language of the next.
        AppLocalizations::setCurrent(nullptr);
        // A new container for each row, so that no salon or list read for the previous owner is
        // still held by a provider.
        m_container = std::make_unique<state::Container>();
    }

    void cleanup()
    {
        // The window goes first because the pages in it were given a reference to the container,
        // which must outlive them. Qt also calls this after a failed row, so the next one starts
        // without leftovers.
        m_window.reset();
        m_container.reset();
        // A row that failed before signing in has no user, so the sign-out is made only when there
        // is one.
        if (m_fixture->backend().auth().currentUser())
            m_fixture->backend().signOut();
        settle();
    }

    // The product's price: a point only, above 0; any other text saves nothing and says nothing.
    void productPrice_data()
    {
        columns();
        // Neither reading of the comma is accepted: the row stores neither 1.25 nor 1250. The same
        // input comes back for the other fields to show which ones fall back to a default and
        // which refuse.
        row("1,250", kNothing, kSilent);
        row("1 250", kNothing, kSilent);
        row("1.250,5", kNothing, kSilent);
        row("1'250", kNothing, kSilent);
        row("12,5", kNothing, kSilent);
        row("12.5", real(12.5), kSilent);
        row("1e3", real(1000), kSilent);
        row(" 12 ", real(12), kSilent);
        row("", kNothing, kSilent);
        row("abc", kNothing, kSilent);
        // The text is a number, yet the sign keeps it from being stored: a price must be above 0.
        row("-5", kNothing, kSilent);
        row("1e20", kNothing, kSilent);
        // The upper bound itself is accepted: 10,000,000 is stored and 10,000,001 is not. The 1e20
        // above is a well-formed number far beyond the same bound.
        row("10000000", real(1e7), kSilent);
        row("10000001", kNothing, kSilent);
        // U+0663 is the Arabic-Indic digit three. It is a digit in Unicode terms, so the row shows
        // that only the ASCII digits count.
        row("\u0663", kNothing, kSilent);
    }

    void productPrice()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        // The helper first types a valid price of 100 and then this input over it, so a stored 100
        // would reveal that the input never reached the field.
        productSaved(QStringLiteral("productPriceField"), input);
        const QList<ValueMap> products = records(QStringLiteral("products"));
        // The expected count follows from the row: a null value means no product at all, not a
        // product without a price.
        QCOMPARE(products.size(), stored.isNull() ? 0 : 1);
        if (!stored.isNull())
            QCOMPARE(products.first().value(QStringLiteral("price")), stored);
        // The form stays open exactly when nothing was stored: "12,5" leaves it up with no
        // product, "12.5" closes it with one.
        QCOMPARE(bool(shownChild(QStringLiteral("productForm"))), stored.isNull());
        checkShown(shown);
    }

    // The delivery fee: a point only; any other text saves 0.
    void productFee_data()
    {
        columns();
        // The price is a valid 100 in these rows, so the product is saved whatever the fee holds,
        // and an unusable fee becomes 0.0 rather than stopping the save.
        row("1,250", real(0), kSilent);
        row("1 250", real(0), kSilent);
        row("1.250,5", real(0), kSilent);
        row("1'250", real(0), kSilent);
        row("12,5", real(0), kSilent);
        row("12.5", real(12.5), kSilent);
        row("1e3", real(1000), kSilent);
        row(" 12 ", real(12), kSilent);
        row("", real(0), kSilent);
        row("abc", real(0), kSilent);
        row("-5", real(0), kSilent);
        row("1e20", real(0), kSilent);
        row("\u0663", real(0), kSilent);
    }

    void productFee()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        productSaved(QStringLiteral("productFeeField"), input);
        const QList<ValueMap> products = records(QStringLiteral("products"));
        QCOMPARE(products.size(), 1);
        QCOMPARE(products.first().value(QStringLiteral("deliveryFee")), stored);
        checkShown(shown);
    }

    // The stock item's unit price: a point only; any other text leaves the key out.
    void stockPrice_data()
    {
        columns();
        row("1,250", kNothing, kSilent);
        row("1 250", kNothing, kSilent);
        row("1.250,5", kNothing, kSilent);
        row("1'250", kNothing, kSilent);
        row("12,5", kNothing, kSilent);
        row("12.5", real(12.5), kSilent);
        row("1e3", real(1000), kSilent);
        row(" 12 ", real(12), kSilent);
        row("", kNothing, kSilent);
        row("abc", kNothing, kSilent);
        row("-5", kNothing, kSilent);
        row("1e20", kNothing, kSilent);
        row("\u0663", kNothing, kSilent);
    }

    void stockPrice()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        // stockItemSaved() waits for one stored item, so an unusable price still adds the item.
        // The absent key then reads as the null Value, which is what the row expects.
        QCOMPARE(stockItemSaved(QStringLiteral("inventoryPriceField"), input).value(QStringLiteral("price")), stored);
        checkShown(shown);
    }

    // The stock quantity: a whole number from 0 to a million; any other text saves 0.
    void stockQuantity_data()
    {
        columns();
        row("1,250", whole(0), kSilent);
        row("1 250", whole(0), kSilent);
        row("1.250,5", whole(0), kSilent);
        row("1'250", whole(0), kSilent);
        row("12,5", whole(0), kSilent);
        // A fraction is not cut down to 12: the text as a whole is not an integer, so the fallback
        // 0 applies. The exponent in the next row falls for the same reason, though 1e3 is a whole
        // number in value.
        row("12.5", whole(0), kSilent);
        row("1e3", whole(0), kSilent);
        row(" 12 ", whole(12), kSilent);
        row("", whole(0), kSilent);
        row("abc", whole(0), kSilent);
        row("-5", whole(0), kSilent);
        row("1e20", whole(0), kSilent);
        // The limit is included, and one more gives 0 instead of being brought down to a million.
        row("1000000", whole(1'000'000), kSilent);
        row("1000001", whole(0), kSilent);
        // The largest 64-bit signed number reads without overflow, so it is the million limit that
        // turns it into 0.
        row("9223372036854775807", whole(0), kSilent);
        row("\u0663", whole(0), kSilent);
    }

    void stockQuantity()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        QCOMPARE(stockItemSaved(QStringLiteral("inventoryQuantityField"), input).value(QStringLiteral("quantity")),
                 stored);
        checkShown(shown);
    }

    // The stock minimum: the same, 5 for any other text.
    void stockMinimum_data()
    {
        columns();
        row("1,250", whole(5), kSilent);
        row("1 250", whole(5), kSilent);
        row("1.250,5", whole(5), kSilent);
        row("12,5", whole(5), kSilent);
        row("12.5", whole(5), kSilent);
        row("1e3", whole(5), kSilent);
        row(" 12 ", whole(12), kSilent);
        row("", whole(5), kSilent);
        row("abc", whole(5), kSilent);
        // A negative minimum takes the fallback 5 as well; it is not raised to 0.
        row("-5", whole(5), kSilent);
        row("1e20", whole(5), kSilent);
        row("\u0663", whole(5), kSilent);
    }

    void stockMinimum()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        QCOMPARE(stockItemSaved(QStringLiteral("inventoryMinimumField"), input).value(QStringLiteral("minQuantity")),
                 stored);
        checkShown(shown);
    }

    // The monthly charge: a point only, above 0; anything else is refused in the dialog.
    void chargeAmount_data()
    {
        columns();
        row("1,250", kNothing, kAmountInvalid);
        row("1 250", kNothing, kAmountInvalid);
        row("1.250,5", kNothing, kAmountInvalid);
        row("1'250", kNothing, kAmountInvalid);
        row("12,5", kNothing, kAmountInvalid);
        row("12.5", real(12.5), kSilent);
        row("1e3", real(1000), kSilent);
        row(" 12 ", real(12), kSilent);
        row("", kNothing, kAmountInvalid);
        row("abc", kNothing, kAmountInvalid);
        row("-5", kNothing, kAmountInvalid);
        row("1e20", kNothing, kAmountInvalid);
        row("10000001", kNothing, kAmountInvalid);
        row("\u0663", kNothing, kAmountInvalid);
    }

    void chargeAmount()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        openSalon();
        auto *page = new FinancesScreen(*m_container);
        showWindow(page);
        QVERIFY(opens(QStringLiteral("financesAddCharge"), QStringLiteral("addChargeForm")));
        // The description is filled in so that the amount is the one field the dialog can object
        // to.
        typeInto(QStringLiteral("addChargeDescription"), QStringLiteral("Loyer"));
        typeInto(QStringLiteral("addChargeAmount"), input);
        save(QStringLiteral("addChargeSave"), QStringLiteral("addChargeForm"));
        const QList<ValueMap> charges = records(QStringLiteral("charges"));
        // A refusal has to leave no charge behind, besides showing its message.
        QCOMPARE(charges.size(), stored.isNull() ? 0 : 1);
        if (!stored.isNull())
            QCOMPARE(charges.first().value(QStringLiteral("amount")), stored);
        checkShown(shown);
    }

    // The cart deposit's threshold, with a deposit of 1: a point only; any other text counts as
    // none, which the card refuses beside a deposit; a number no deposit reaches is refused too.
    void depositThreshold_data()
    {
        columns();
        row("1,250", kNothing, kDepositInvalid);
        row("1 250", kNothing, kDepositInvalid);
        row("1.250,5", kNothing, kDepositInvalid);
        row("1'250", kNothing, kDepositInvalid);
        row("12,5", kNothing, kDepositInvalid);
        row("12.5", real(12.5), kDepositSaved);
        row("1e3", real(1000), kDepositSaved);
        row(" 12 ", real(12), kDepositSaved);
        row("", kNothing, kDepositInvalid);
        row("abc", kNothing, kDepositInvalid);
        row("-5", kNothing, kDepositInvalid);
        row("1e20", kNothing, kDepositInvalid);
        row("\u0663", kNothing, kDepositInvalid);
    }

    void depositThreshold()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        // The deposit stays at 1, below the smallest threshold accepted in the rows, 12, so the
        // threshold alone decides the outcome.
        const ValueMap written = cartDepositSaved(input, QStringLiteral("1"));
        QCOMPARE(written.value(QStringLiteral("cartDepositThreshold")), stored);
        // The two fields are stored together or not at all: "1e3" gives 1000 and 1, while "abc"
        // leaves both keys out, even though the deposit of 1 was valid by itself.
        QCOMPARE(written.value(QStringLiteral("cartDepositAmount")), stored.isNull() ? kNothing : real(1));
        checkShown(shown);
    }

    // The deposit itself, under a threshold of 5000.
    void depositAmount_data()
    {
        columns();
        row("1,250", kNothing, kDepositInvalid);
        row("1 250", kNothing, kDepositInvalid);
        row("1.250,5", kNothing, kDepositInvalid);
        row("1'250", kNothing, kDepositInvalid);
        row("12,5", kNothing, kDepositInvalid);
        row("12.5", real(12.5), kDepositSaved);
        row("1e3", real(1000), kDepositSaved);
        row(" 12 ", real(12), kDepositSaved);
        row("", kNothing, kDepositInvalid);
        row("abc", kNothing, kDepositInvalid);
        row("-5", kNothing, kDepositInvalid);
        row("1e20", kNothing, kDepositInvalid);
        row("\u0663", kNothing, kDepositInvalid);
    }

    void depositAmount()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        // 5000 lies above every amount the rows accept, the largest being 1000, so no row is
        // refused for exceeding the threshold.
        const ValueMap written = cartDepositSaved(QStringLiteral("5000"), input);
        QCOMPARE(written.value(QStringLiteral("cartDepositAmount")), stored);
        checkShown(shown);
    }

    // The no-show rate takes a decimal comma too, but never a group.
    void noShowRate_data()
    {
        columns();
        // With a decimal comma this could be read as 1.25, which lies between 1 and 100. It is
        // refused all the same, because three digits after the comma may just as well be a group.
        row("1,250", kNothing, kRateInvalid);
        row("1 250", kNothing, kRateInvalid);
        row("1.250,5", kNothing, kRateInvalid);
        row("1'250", kNothing, kRateInvalid);
        row("12,5", real(12.5), kRateSaved);
        row("12.5", real(12.5), kRateSaved);
        row("1e3", kNothing, kRateInvalid);
        row(" 12 ", real(12), kRateSaved);
        row("", kNothing, kRateInvalid);
        row("abc", kNothing, kRateInvalid);
        row("-5", kNothing, kRateInvalid);
        row("1e20", kNothing, kRateInvalid);
        row("\u0663", kNothing, kRateInvalid);
    }

    void noShowRate()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        openSalon();
        showWindow(new NoShowDepositCard(m_salonId, 0));
        // The card starts with a rate of 0, so the switch is turned on before the rate is typed
        // and saved.
        press(QStringLiteral("noShowDepositSwitch"));
        typeInto(QStringLiteral("noShowDepositRate"), input);
        press(QStringLiteral("noShowDepositSave"));
        // The card has no form that closes, so save() doesn't fit. Every row expects a message, of
        // success or of refusal, and its arrival marks the end of the save.
        QTRY_VERIFY(!shownText().isEmpty());
        settle();
        QCOMPARE(salon().value(QStringLiteral("noShowDepositRate")), stored);
        checkShown(shown);
    }

    // The service's price: a point only, empty for 0; anything else is refused under the field.
    void servicePrice_data()
    {
        columns();
        row("1,250", kNothing, kPriceInvalid);
        row("1 250", kNothing, kPriceInvalid);
        row("1.250,5", kNothing, kPriceInvalid);
        row("1'250", kNothing, kPriceInvalid);
        row("12,5", kNothing, kPriceInvalid);
        row("12.5", real(12.5), kSilent);
        row("1e3", real(1000), kSilent);
        row(" 12 ", real(12), kSilent);
        // Empty is the one unreadable text that passes: it stores 0.0 without a message, while
        // "abc" is refused.
        row("", real(0), kSilent);
        row("abc", kNothing, kPriceInvalid);
        row("-5", kNothing, kPriceInvalid);
        row("1e20", kNothing, kPriceInvalid);
        row("\u0663", kNothing, kPriceInvalid);
    }

    void servicePrice()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        const std::optional<ValueMap> service = serviceSaved(QStringLiteral("servicePriceField"), input);
        // When no service was added, the empty optional is turned into the null Value, so one
        // comparison covers both refusal and success.
        QCOMPARE(service ? service->value(QStringLiteral("price")) : kNothing, stored);
        checkShown(shown);
    }

    // The service's duration: whole minutes up to a day either side of 0, negatives as typed; any
    // other text saves 30.
    void serviceDuration_data()
    {
        columns();
        row("1,250", whole(30), kSilent);
        row("1 250", whole(30), kSilent);
        row("1.250,5", whole(30), kSilent);
        row("12,5", whole(30), kSilent);
        row("12.5", whole(30), kSilent);
        row("1e3", whole(30), kSilent);
        row(" 12 ", whole(12), kSilent);
        row("", whole(30), kSilent);
        row("abc", whole(30), kSilent);
        row("-5", whole(-5), kSilent);
        row("1e20", whole(30), kSilent);
        // 1440 is 24 × 60, a full day, and is still accepted. 1441 is not cut back to 1440 but
        // replaced by the default 30.
        row("1440", whole(1440), kSilent);
        row("1441", whole(30), kSilent);
        row("9223372036854775807", whole(30), kSilent);
        row("\u0663", whole(30), kSilent);
    }

    void serviceDuration()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        const std::optional<ValueMap> service = serviceSaved(QStringLiteral("serviceDurationField"), input);
        // No duration stops the save, so a service must exist in every row; it is checked before
        // the optional is dereferenced.
        QVERIFY(service);
        QCOMPARE(service->value(QStringLiteral("duration")), stored);
        checkShown(shown);
    }

    // An option's price change: a signed whole number; any other text stores 0.
    void optionPriceChange_data()
    {
        columns();
        row("1,250", whole(0), kSilent);
        row("1 250", whole(0), kSilent);
        row("1.250,5", whole(0), kSilent);
        row("12,5", whole(0), kSilent);
        row("12.5", whole(0), kSilent);
        row("1e3", whole(0), kSilent);
        row(" 12 ", whole(12), kSilent);
        row("", whole(0), kSilent);
        row("abc", whole(0), kSilent);
        row("-5", whole(-5), kSilent);
        row("1e20", whole(0), kSilent);
        // The lower bound is included: minus ten million is stored as typed.
        row("-10000000", whole(-10'000'000), kSilent);
        // This is beyond the 32-bit maximum of 2,147,483,647. It must give 0 and not a wrapped
        // number.
        row("99999999999", whole(0), kSilent);
        row("\u0663", whole(0), kSilent);
    }

    void optionPriceChange()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        openSalon();
        ServiceEditor::open(showWindow(), *m_container, salonModel(), std::nullopt, -1, {});
        QTRY_VERIFY(shownChild(QStringLiteral("serviceEditor")));
        typeInto(QStringLiteral("serviceNameField"), QStringLiteral("Coloration"));
        // The order matters: the switch brings up the button that adds a choice, and that button
        // brings up the price field. Each step waits for the next control to be visible before
        // using it.
        press(QStringLiteral("serviceOptionsSwitch"));
        QTRY_VERIFY(shownChild(QStringLiteral("addChoiceButton")));
        press(QStringLiteral("addChoiceButton"));
        QTRY_VERIFY(shownChild(QStringLiteral("choicePrice")));
        typeInto(QStringLiteral("choicePrice"), input);
        save(QStringLiteral("serviceSaveButton"), QStringLiteral("serviceEditor"));
        const ValueList services = salon().value(QStringLiteral("services")).toList();
        QCOMPARE(services.size(), 1);
        // The value sits several levels down in the salon's document: first service, first entry
        // of "options", first entry of its "choices", then "priceModifier".
        const ValueMap step = services.first().toMap().value(QStringLiteral("options")).toList().value(0).toMap();
        const ValueMap choice = step.value(QStringLiteral("choices")).toList().value(0).toMap();
        QCOMPARE(choice.value(QStringLiteral("priceModifier")), stored);
        checkShown(shown);
    }

    // The pack's price: as the service's.
    void packPrice_data()
    {
        columns();
        row("1,250", kNothing, kPriceInvalid);
        row("1 250", kNothing, kPriceInvalid);
        row("1.250,5", kNothing, kPriceInvalid);
        row("1'250", kNothing, kPriceInvalid);
        row("12,5", kNothing, kPriceInvalid);
        row("12.5", real(12.5), kSilent);
        row("1e3", real(1000), kSilent);
        row(" 12 ", real(12), kSilent);
        row("", real(0), kSilent);
        row("abc", kNothing, kPriceInvalid);
        row("-5", kNothing, kPriceInvalid);
        row("1e20", kNothing, kPriceInvalid);
        row("\u0663", kNothing, kPriceInvalid);
    }

    void packPrice()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        // The pack is made from a service already in the salon, so one is stored beforehand. It is
        // the first in the list, hence chip 0 below.
        openSalon({{QStringLiteral("services"),
                    ValueList{ValueMap{{QStringLiteral("name"), QStringLiteral("Coupe")},
                                       {QStringLiteral("price"), 100.0},
                                       {QStringLiteral("duration"), qint64(30)}}}}});
        PackEditor::open(showWindow(), *m_container, salonModel(), -1);
        QTRY_VERIFY(shownChild(QStringLiteral("packEditor")));
        typeInto(QStringLiteral("packNameField"), QStringLiteral("Duo"));
        press(QStringLiteral("packServiceChip_0"));
        typeInto(QStringLiteral("packPriceField"), input);
        save(QStringLiteral("packSaveButton"), QStringLiteral("packEditor"));
        const ValueList packs = salon().value(QStringLiteral("servicePacks")).toList();
        QCOMPARE(packs.size(), stored.isNull() ? 0 : 1);
        if (!stored.isNull())
            QCOMPARE(packs.first().toMap().value(QStringLiteral("price")), stored);
        checkShown(shown);
    }

    // The promotion's percentage takes a decimal comma too, but never a group.
    void promotionPercentage_data()
    {
        columns();
        row("1,250", kNothing, kPercentInvalid);
        row("1 250", kNothing, kPercentInvalid);
        row("1.250,5", kNothing, kPercentInvalid);
        row("1'250", kNothing, kPercentInvalid);
        row("12,5", real(12.5), kSilent);
        row("12.5", real(12.5), kSilent);
        row("1e3", kNothing, kPercentInvalid);
        row(" 12 ", real(12), kSilent);
        row("", kNothing, kPercentInvalid);
        row("abc", kNothing, kPercentInvalid);
        row("-5", kNothing, kPercentInvalid);
        row("1e20", kNothing, kPercentInvalid);
        row("\u0663", kNothing, kPercentInvalid);
    }

    void promotionPercentage()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        // The percentage is tested on the "percent" type with a blank minimum, so the minimum
        // plays no part in the result.
        const std::optional<ValueMap> promotion = promotionSaved(QStringLiteral("percent"), input, QString());
        QCOMPARE(promotion ? promotion->value(QStringLiteral("discountPercent")) : kNothing, stored);
        checkShown(shown);
    }

    // The conditional offer's minimum amount, read as the percentage; any other text publishes
    // the offer without a minimum.
    void promotionMinimum_data()
    {
        columns();
        row("1,250", kNothing, kSilent);
        row("1 250", kNothing, kSilent);
        row("1.250,5", kNothing, kSilent);
        row("1'250", kNothing, kSilent);
        row("12,5", real(12.5), kSilent);
        row("12.5", real(12.5), kSilent);
        // The exponent is accepted here and gives 1000. The percentage refuses the same text, for
        // which 1000 would be out of range anyway.
        row("1e3", real(1000), kSilent);
        row(" 12 ", real(12), kSilent);
        row("", kNothing, kSilent);
        row("abc", kNothing, kSilent);
        // A negative minimum is stored as typed, unlike the prices, which refuse the sign.
        row("-5", real(-5), kSilent);
        row("1e20", kNothing, kSilent);
        row("\u0663", kNothing, kSilent);
    }

    void promotionMinimum()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        const std::optional<ValueMap> promotion =
            promotionSaved(QStringLiteral("conditional"), QStringLiteral("10"), input);
        QVERIFY(promotion);
        QCOMPARE(promotion->value(QStringLiteral("minAmount")), stored);
        checkShown(shown);
    }

    // The review reward's percentage: a whole number brought within 1 to 100; any other text
    // saves 10.
    void reviewPercentage_data()
    {
        columns();
        row("1,250", whole(10), kSilent);
        row("1 250", whole(10), kSilent);
        row("1.250,5", whole(10), kSilent);
        row("12,5", whole(10), kSilent);
        row("12.5", whole(10), kSilent);
        row("1e3", whole(10), kSilent);
        row(" 12 ", whole(12), kSilent);
        row("", whole(10), kSilent);
        row("abc", whole(10), kSilent);
        // Whole numbers out of range are brought to the nearest bound instead of being replaced by
        // 10: -5 gives 1 and 150 gives 100.
        row("-5", whole(1), kSilent);
        row("150", whole(100), kSilent);
        row("1e20", whole(10), kSilent);
        // Beyond 32 bits, yet still brought down to 100: the number is read whole before it is
        // limited. Compare the option's price change, where the same text gives 0.
        row("99999999999", whole(100), kSilent);
        row("\u0663", whole(10), kSilent);
    }

    void reviewPercentage()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        openSalon();
        GoogleReviewDialog::open(showWindow(), m_salonId, {}, false);
        QTRY_VERIFY(shownChild(QStringLiteral("googleReviewDialog")));
        typeInto(QStringLiteral("reviewPercentField"), input);
        save(QStringLiteral("reviewSaveButton"), QStringLiteral("googleReviewDialog"));
        // No input is refused here, so the dialog has to close in every row.
        QTRY_VERIFY(!shownChild(QStringLiteral("googleReviewDialog")));
        const ValueMap reward = salon().value(QStringLiteral("googleReviewReward")).toMap();
        QCOMPARE(reward.value(QStringLiteral("discountPercent")), stored);
        checkShown(shown);
    }

    // The price proposed for a custom request: a point only, above 0; anything else does nothing.
    void requestPrice_data()
    {
        columns();
        row("1,250", kNothing, kSilent);
        row("1 250", kNothing, kSilent);
        row("1.250,5", kNothing, kSilent);
        row("1'250", kNothing, kSilent);
        row("12,5", kNothing, kSilent);
        row("12.5", real(12.5), kSilent);
        row("1e3", real(1000), kSilent);
        row(" 12 ", real(12), kSilent);
        row("", kNothing, kSilent);
        row("abc", kNothing, kSilent);
        row("-5", kNothing, kSilent);
        row("1e20", kNothing, kSilent);
        row("\u0663", kNothing, kSilent);
    }

    void requestPrice()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        // The duration is a valid 30, so the price alone decides whether the request is approved.
        const ValueMap request = requestApproved(input, QStringLiteral("30"));
        QCOMPARE(request.value(QStringLiteral("proposedPrice")), stored);
        // The status moves with the price: "12.5" gives "approved" with a proposed price, "12,5"
        // leaves "pending" without one and the form open.
        QCOMPARE(request.value(QStringLiteral("customRequestStatus")),
                 Value(stored.isNull() ? QStringLiteral("pending") : QStringLiteral("approved")));
        QCOMPARE(bool(shownChild(QStringLiteral("approveRequestForm"))), stored.isNull());
        checkShown(shown);
    }

    // Its duration: whole minutes up to a day; any other text approves with 30.
    void requestDuration_data()
    {
        columns();
        row("1,250", whole(30), kSilent);
        row("1 250", whole(30), kSilent);
        row("1.250,5", whole(30), kSilent);
        row("12,5", whole(30), kSilent);
        row("12.5", whole(30), kSilent);
        row("1e3", whole(30), kSilent);
        row(" 12 ", whole(12), kSilent);
        row("", whole(30), kSilent);
        row("abc", whole(30), kSilent);
        // A negative duration becomes 30 here, whereas the service's duration keeps -5 as typed.
        row("-5", whole(30), kSilent);
        row("1e20", whole(30), kSilent);
        row("1440", whole(1440), kSilent);
        row("9223372036854775807", whole(30), kSilent);
        row("\u0663", whole(30), kSilent);
    }

    void requestDuration()
    {
        QFETCH(QString, input);
        QFETCH(Value, stored);
        QFETCH(QString, shown);
        const ValueMap request = requestApproved(QStringLiteral("100"), input);
        QCOMPARE(request.value(QStringLiteral("proposedDuration")), stored);
        checkShown(shown);
    }

    // Editing the stock of a product whose stored stock another client set anywhere in 64 bits
    // stores what was typed.
    void productStockOverAnyStoredStock_data()
    {
        QTest::addColumn<qint64>("storedStock");
        QTest::addColumn<QString>("input");
        // Named "written" because QFETCH declares a local variable with the column's name: one
        // called "stored" would hide the member stored() that the test calls at its end.
        QTest::addColumn<Value>("written");
        QTest::newRow("ordinary") << qint64(4) << "7" << whole(7);
        // The extremes are chosen so that typed minus stored doesn't fit in 64 bits: 1 minus the
        // smallest is 2^63 + 1, and -5 minus the largest is -2^63 - 4. The ordinary row differs by
        // just 3.
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "1" << whole(1);
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "-5" << whole(-5);
    }

    void productStockOverAnyStoredStock()
    {
        QFETCH(qint64, storedStock);
        QFETCH(QString, input);
        QFETCH(Value, written);
        openSalon();
        const QString path = QStringLiteral("products/") + uniqueName(QStringLiteral("p"));
        // Written straight to the backend, past the form and its limits, the way another client's
        // write would arrive.
        m_fixture->backend().put(path,
                                 {{QStringLiteral("salonId"), m_salonId},
                                  {QStringLiteral("name"), QStringLiteral("Brosse")},
                                  {QStringLiteral("price"), 12.5},
                                  {QStringLiteral("stock"), storedStock},
                                  {QStringLiteral("createdAt"), cloud::Timestamp::now()}});
        showWindow(new BoutiqueScreen(*m_container));
        // The part of the path after the slash is the product's id, which the page puts in the
        // name of that product's row of actions.
        const QString actions = QStringLiteral("productActions-") + path.section(QLatin1Char('/'), 1);
        QTRY_VERIFY(shownChild(actions));
        // The search starts inside this product's actions, so the edit button belongs to the right
        // product.
        QTest::mouseClick(shownChild(actions)->findChild<QAbstractButton *>(QStringLiteral("productEdit")),
                          Qt::LeftButton);
        QTRY_VERIFY(shownChild(QStringLiteral("productForm")));
        typeInto(QStringLiteral("productStockField"), input);
        save(QStringLiteral("productSave"), QStringLiteral("productForm"));
        QTRY_VERIFY(!shownChild(QStringLiteral("productForm")));
        QCOMPARE(stored(path).value(QStringLiteral("stock")), written);
    }

    // The deposit fields show a stored value as a whole number, whatever its size.
    void depositFieldsShowAnyStoredValue_data()
    {
        QTest::addColumn<double>("storedThreshold");
        QTest::addColumn<QString>("text");
        QTest::newRow("ordinary") << 150.4 << "150";
        // A half goes up: 99.5 shows as 100, while 150.4 above goes down to 150.
        QTest::newRow("half") << 99.5 << "100";
        // 0 stands for no threshold and leaves the field empty rather than showing "0".
        QTest::newRow("none") << 0.0 << "";
        // 1e20 is more than ten times the largest 64-bit signed integer, about 9.22e18, so it
        // can't pass through one. A double holds this value exactly, so all the digits are known.
        QTest::newRow("beyond 64 bits") << 1e20 << "100000000000000000000";
    }

    void depositFieldsShowAnyStoredValue()
    {
        QFETCH(double, storedThreshold);
        openSalon();
        showWindow(new CartDepositCard(m_salonId, QStringLiteral("MAD"), storedThreshold, 0));
        // QTEST compares with the "text" column of the current row directly, which is why that
        // column has no QFETCH. Nothing is typed or saved in this test.
        QTEST(shownOrHidden(QStringLiteral("cartDepositThreshold"))->text(), "text");
    }

private:
    // A new product named "Peigne" priced 100 with `text` typed in `field`, saved.
    void productSaved(const QString &field, const QString &text)
    {
        openSalon();
        auto *page = new BoutiqueScreen(*m_container);
        showWindow(page);
        QVERIFY(opens(QStringLiteral("boutiqueAddProduct"), QStringLiteral("productForm")));
        typeInto(QStringLiteral("productNameField"), QStringLiteral("Peigne"));
        // A valid price goes in before the tested text. When the tested field is another one the
        // product can be saved; when it is the price itself, the next line types over it.
        typeInto(QStringLiteral("productPriceField"), QStringLiteral("100"));
        typeInto(field, text);
        save(QStringLiteral("productSave"), QStringLiteral("productForm"));
    }

    // A new stock item named "Gants" with `text` typed in `field`, added; the stored item.
    ValueMap stockItemSaved(const QString &field, const QString &text)
    {
        openSalon();
        auto *page = new InventoryScreen(*m_container);
        showWindow(page);
        // QVERIFY and QTRY_VERIFY contain a bare return, which doesn't compile in a function that
        // returns a value. Inside a lambda they do, but a failure leaves the lambda only and the
        // rest of the helper still runs.
        [&] { QTRY_VERIFY(salonRead()); }();
        [&] { QVERIFY(opens(QStringLiteral("inventoryAddButton"), QStringLiteral("inventoryItemForm"))); }();
        typeInto(QStringLiteral("inventoryNameField"), QStringLiteral("Gants"));
        typeInto(field, text);
        save(QStringLiteral("inventoryAddConfirm"), QStringLiteral("inventoryItemForm"));
        // The form may close before the item is in the database, so the wait is on the record
        // itself. If none arrives, value(0) below gives an empty map instead of reading past the
        // end.
        [&] { QTRY_COMPARE(records(QStringLiteral("inventory")).size(), 1); }();
        return records(QStringLiteral("inventory")).value(0);
    }

    // The salon after saving the cart deposit card with these texts.
    ValueMap cartDepositSaved(const QString &threshold, const QString &amount)
    {
        openSalon();
        // With 0 for both stored values the card starts without a threshold or deposit, so what is
        // saved comes from the two texts typed below.
        showWindow(new CartDepositCard(m_salonId, QStringLiteral("MAD"), 0, 0));
        typeInto(QStringLiteral("cartDepositThreshold"), threshold);
        typeInto(QStringLiteral("cartDepositAmount"), amount);
        press(QStringLiteral("cartDepositSave"));
        // The card reports success and refusal alike, so any text marks the end of the save. The
        // salon is read only after that.
        [&] { QTRY_VERIFY(!shownText().isEmpty()); }();
        settle();
        return salon();
    }

    // The one service of the salon after adding "Coupe" with `text` typed in `field`; nothing
    // when none was added.
    std::optional<ValueMap> serviceSaved(const QString &field, const QString &text)
    {
        openSalon();
        ServiceEditor::open(showWindow(), *m_container, salonModel(), std::nullopt, -1, {});
        [&] { QTRY_VERIFY(shownChild(QStringLiteral("serviceEditor"))); }();
        typeInto(QStringLiteral("serviceNameField"), QStringLiteral("Coupe"));
        typeInto(field, text);
        save(QStringLiteral("serviceSaveButton"), QStringLiteral("serviceEditor"));
        // Services are a list inside the salon's document, not a collection of their own, so they
        // are read through salon() and not records().
        const ValueList services = salon().value(QStringLiteral("services")).toList();
        if (services.isEmpty())
            return std::nullopt;
        return services.first().toMap();
    }

    // The one promotion of the salon after publishing "Été" of that type with these texts.
    std::optional<ValueMap> promotionSaved(const QString &type, const QString &percentage, const QString &minimum)
    {
        openSalon();
        PromotionDialog::open(showWindow(), *m_container, m_salonId, {}, QStringLiteral("MAD"));
        [&] { QTRY_VERIFY(shownChild(QStringLiteral("promotionDialog"))); }();
        // The type is chosen before the fields are filled, and its button is named after it, as in
        // promoType_percent.
        press(QStringLiteral("promoType_") + type);
        typeInto(QStringLiteral("promoTitleField"), QStringLiteral("Été"));
        typeInto(QStringLiteral("promoPercentField"), percentage);
        // Typed for every type, blank when the test gives no minimum. typeInto() also reaches a
        // field that is not visible, so the helper needs no case for types that don't show it.
        typeInto(QStringLiteral("promoMinAmountField"), minimum);
        save(QStringLiteral("promoPublishButton"), QStringLiteral("promotionDialog"));
        const QList<ValueMap> promotions = records(QStringLiteral("promotions"));
        if (promotions.isEmpty())
            return std::nullopt;
        return promotions.first();
    }

    // The request message after confirming its approval with these texts.
    ValueMap requestApproved(const QString &price, const QString &duration)
    {
        openSalon();
        // The conversation's id joins the client's id and the salon's. The same id is used for the
        // stored path and for the form, so both point to one message.
        const QString conversationId = QStringLiteral("client1_") + m_salonId;
        const QString requestPath = QStringLiteral("conversations/%1/messages/r1").arg(conversationId);
        m_fixture->backend().put(QStringLiteral("conversations/") + conversationId,
                                 {{QStringLiteral("ownerId"), m_salonId},
                                  {QStringLiteral("clientName"), QStringLiteral("Houda")},
                                  {QStringLiteral("unreadByOwner"), qint64(1)}});
        // One map serves both as the stored message and as the source of the form's model, so the
        // form starts from what the database holds. Its status is "pending" and it has no proposed
        // price or duration, which is what a refused row must still find.
        const ValueMap request{{QStringLiteral("senderId"), QStringLiteral("client1")},
                               {QStringLiteral("text"), QStringLiteral("Des tresses africaines")},
                               {QStringLiteral("type"), QStringLiteral("custom_request")},
                               {QStringLiteral("customRequestStatus"), QStringLiteral("pending")},
                               {QStringLiteral("sentAt"), cloud::Timestamp::now()}};
        m_fixture->backend().put(requestPath, request);
        auto *form =
            new ApproveRequestForm(conversationId, m_salonId, MessageModel::fromMap(QStringLiteral("r1"), request), {});
        // The returned object is kept in a local so that it lives until the helper ends, while the
        // dialog is in use; Q_UNUSED quiets the warning about it.
        auto showing = showDesktopDialog(showWindow(), ApproveRequestForm::dialog(form));
        Q_UNUSED(showing);
        [&] { QTRY_VERIFY(shownChild(QStringLiteral("approveRequestForm"))); }();
        typeInto(QStringLiteral("approvePriceField"), price);
        typeInto(QStringLiteral("approveDurationField"), duration);
        save(QStringLiteral("approveConfirmButton"), QStringLiteral("approveRequestForm"));
        // Read again after the save, so the caller sees the fields the approval added, or the
        // unchanged request when the form did nothing.
        return stored(requestPath);
    }
};

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(NumberFieldsTest)
#include "number_fields_test.moc"
