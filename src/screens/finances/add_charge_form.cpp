/*
 * Collects one new charge for a salon and month fixed at construction, checks it and writes it to
 * the database. The combo boxes show translated text but carry the stored French text as item
 * data, which save() reads, so the interface language does not reach the record. save() turns bad
 * input away through showMessage() and otherwise runs the write under the guard that also holds
 * the add button. When the write reports success the form emits added() and then closes its
 * dialog; if not, it stays open with what was typed.
 */
#include "screens/finances/add_charge_form.h"

#include "models/charge_model.h"
#include "platform/clock.h"
#include "platform/cloud/timestamp.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/retranslation.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "theme/material_icon.h"
#include "utils/currency_helper.h"
#include "utils/number_input.h"
#include "widgets/desktop_dialog.h"
#include "widgets/write_guard.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr QRgb kLabel = 0xFF475569;
constexpr QRgb kRed = 0xFFD32F2F;
constexpr QRgb kGreen = 0xFF388E3C;

// Pairs the text written to the charge with the key of the text shown for it. The stored text also
// serves as the fallback handed to translate().
struct Choice
{
    const char *stored; // UTF-8
    const char *key;
};

// Stored in French whatever the interface language; shown translated.
constexpr Choice kCategories[] = {{"Fixe", "finances_fixed"}, {"Variable", "finances_variable"}};
constexpr Choice kTypes[] = {
    {"Salaire", "finances_salary"},       {"Loyer", "finances_rent"},        {"Produits", "finances_products"},
    {"Équipement", "finances_equipment"}, {"Factures", "finances_invoices"}, {"Marketing", "finances_marketing"},
    {"Autre", "finances_other"},
};

// Can be run again on a box already filled, and then keeps the user's choice. clear() drops the
// current index, so it is read first and restored by position, which works because the table's
// order is fixed. A box not yet filled reports -1 and gets the first entry; a box on index 2
// returns to index 2 with its new text.
template<std::size_t N>
void fillChoices(QComboBox *box, const Choice (&choices)[N])
{
    const int current = box->currentIndex();
    box->clear();
    for (const Choice &choice : choices) {
        const QString stored = QString::fromUtf8(choice.stored);
        box->addItem(translate(choice.key, stored), stored);
    }
    box->setCurrentIndex(current < 0 ? 0 : current);
}

QLabel *fieldLabel(const QString &objectName, QWidget *parent)
{
    return ui::plainLabel(objectName, AppFonts::text(13, QFont::DemiBold), kLabel, parent);
}

} // namespace

// The error text is a child of the error box, so m_errorBox has to stay declared before
// m_errorText: members are initialised in declaration order.
AddChargeForm::AddChargeForm(QString salonId, int month, int year, const QString &currency, QWidget *parent)
    : QWidget(parent), m_salonId(std::move(salonId)), m_month(month), m_year(year), m_category(new QComboBox(this)),
      m_type(new QComboBox(this)), m_description(new QLineEdit(this)), m_amount(new QLineEdit(this)),
      m_errorBox(new QFrame(this)),
      m_errorText(ui::plainLabel(QStringLiteral("addChargeErrorText"), AppFonts::text(13), kRed, m_errorBox)),
      m_addButton(new QPushButton(this)), m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("addChargeForm"));
    m_category->setObjectName(QStringLiteral("addChargeCategory"));
    m_type->setObjectName(QStringLiteral("addChargeType"));
    m_description->setObjectName(QStringLiteral("addChargeDescription"));
    m_amount->setObjectName(QStringLiteral("addChargeAmount"));
    m_addButton->setObjectName(QStringLiteral("addChargeSave"));
    m_addButton->setIcon(MaterialIcon::icon(QStringLiteral("add"), Qt::white, 18));
    m_addButton->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(QColor::fromRgba(kGreen).name()));
    m_guard->addControl(m_addButton);

    m_errorBox->setObjectName(QStringLiteral("addChargeError"));
    // The selector names this one frame, and must match the object name set above. QLabel is
    // itself a QFrame, so a plain QFrame rule would also put the border around the labels inside.
    m_errorBox->setStyleSheet(QStringLiteral(
        "QFrame#addChargeError { background: #FFEBEE; border: 1px solid #FFCDD2; border-radius: 8px; }"));
    auto *errorRow = new QHBoxLayout(m_errorBox);
    errorRow->setContentsMargins(12, 10, 12, 10);
    errorRow->setSpacing(8);
    auto *errorIcon = new QLabel(m_errorBox);
    errorIcon->setPixmap(MaterialIcon::pixmap(QStringLiteral("error_outline"), QColor::fromRgba(kRed), 20));
    errorRow->addWidget(errorIcon, 0, Qt::AlignTop);
    m_errorText->setWordWrap(true);
    errorRow->addWidget(m_errorText, 1);
    m_errorBox->hide();

    QLabel *categoryLabel = fieldLabel(QStringLiteral("addChargeCategoryLabel"), this);
    QLabel *typeLabel = fieldLabel(QStringLiteral("addChargeTypeLabel"), this);
    QLabel *descriptionLabel = fieldLabel(QStringLiteral("addChargeDescriptionLabel"), this);
    QLabel *amountLabel = fieldLabel(QStringLiteral("addChargeAmountLabel"), this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(categoryLabel);
    column->addWidget(m_category);
    column->addSpacing(10);
    column->addWidget(typeLabel);
    column->addWidget(m_type);
    column->addSpacing(10);
    column->addWidget(descriptionLabel);
    column->addWidget(m_description);
    column->addSpacing(10);
    column->addWidget(amountLabel);
    column->addWidget(m_amount);
    column->addSpacing(10);
    column->addWidget(m_errorBox);
    column->addSpacing(6);
    column->addWidget(m_addButton);

    // [=] copies the currency string, since the callback outlives the constructor's argument. The
    // labels get their text before the accessible names are read back from them.
    ui::retranslateWith(this, [=, this] {
        categoryLabel->setText(translate("common_category", QStringLiteral("Catégorie")));
        typeLabel->setText(QStringLiteral("Type"));
        descriptionLabel->setText(translate("common_description", QStringLiteral("Description")));
        amountLabel->setText(translate("finances_amount", QStringLiteral("Montant")) + QStringLiteral(" (")
                             + CurrencyHelper::symbol(currency) + QStringLiteral(")"));
        fillChoices(m_category, kCategories);
        fillChoices(m_type, kTypes);
        m_category->setAccessibleName(categoryLabel->text());
        m_type->setAccessibleName(typeLabel->text());
        m_description->setAccessibleName(descriptionLabel->text());
        m_amount->setAccessibleName(amountLabel->text());
        m_addButton->setText(translate("common_add", QStringLiteral("Ajouter")));
    });

    connect(m_addButton, &QPushButton::clicked, this, &AddChargeForm::save);
}

void AddChargeForm::showMessage(const QString &message)
{
    m_errorText->setText(message);
    m_errorBox->show();
}

void AddChargeForm::save()
{
    if (m_guard->isBusy())
        return;
    const QString label = m_description->text().trimmed();
    // Unreadable, negative and unreasonably large amounts are all refused.
    const double amount = parseAmount(m_amount->text()).value_or(0.0);
    if (label.isEmpty()) {
        showMessage(translate("finances_label_required", QStringLiteral("Veuillez saisir un libellé.")));
        return;
    }
    // Written as a negated test so that NaN is refused too. Unreadable input has become 0.0 above
    // and fails here, while an amount of 0.5 passes.
    if (!(amount > 0)) {
        showMessage(translate("finances_amount_required", QStringLiteral("Veuillez saisir un montant valide.")));
        return;
    }
    ChargeModel charge;
    charge.salonId = m_salonId;
    charge.label = label;
    // The item data, such as "Fixe", not the text on screen: ChargeListModel compares the category
    // with that exact word.
    charge.category = m_category->currentData().toString();
    charge.type = m_type->currentData().toString();
    charge.amount = amount;
    charge.month = m_month;
    charge.year = m_year;
    charge.createdAt = cloud::Timestamp::fromDateTime(Clock::now());

    // The lambda captures nothing and takes its values as parameters: these live in the coroutine
    // frame, whereas captures would die with the temporary lambda at the end of this statement.
    [](QPointer<AddChargeForm> form, ChargeModel added) -> QCoro::Task<void> {
        try {
            // Kept in a named local so that the closure owning the charge lasts until the write
            // has finished.
            const std::function<QCoro::Task<void>()> write = [added]() -> QCoro::Task<void> {
                const DatabaseService service;
                co_await service.addCharge(added);
            };
            QCoro::Task<bool> running = form->m_guard->run(write);
            const bool saved = co_await running;
            // The form may have been destroyed while the write ran; the QPointer is then null.
            if (!saved || !form)
                co_return;
            Q_EMIT form->added();
            DesktopDialog::close(form);
        } catch (...) {}
    }(this, std::move(charge));
}
