/*
 * Collects the fields of a new stock item and writes it to the database. A press on the button
 * runs add, which checks the name and the current salon, has item turn the texts into a model, and
 * passes the write to the guard. The dialog closes only after a successful write, so a failed one
 * leaves the entries in place for another try.
 */
#include "screens/inventory/inventory_item_form.h"

#include "platform/state/container.h"
#include "platform/ui/plain_label.h"
#include "providers/owner_providers.h"
#include "services/app_localizations.h"
#include "services/database_service.h"
#include "theme/app_fonts.h"
#include "utils/currency_helper.h"
#include "utils/number_input.h"
#include "widgets/desktop_dialog.h"
#include "widgets/write_guard.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kLabel = 0xFF475569;
// Equals the "5" the minimum field starts with, so an unusable entry falls back to the value first
// offered. The two have to be changed together.
constexpr qint64 kDefaultMinimum = 5;

QLineEdit *field(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(objectName);
    return edit;
}

QLabel *fieldLabel(const QString &objectName, const QString &text, QWidget *parent)
{
    QLabel *label = ui::plainLabel(objectName, AppFonts::text(13, QFont::DemiBold), kLabel, parent);
    label->setText(text);
    return label;
}

} // namespace

// All texts are translated once, here, as the form has no retranslation of its own;
// InventoryScreen builds a new form for each opening. The currency serves only for the price
// label.
InventoryItemForm::InventoryItemForm(state::Container &container, const QString &currency, QWidget *parent)
    : QWidget(parent), m_container(container), m_name(field(QStringLiteral("inventoryNameField"), {}, this)),
      m_quantity(field(QStringLiteral("inventoryQuantityField"), QStringLiteral("0"), this)),
      m_minimum(field(QStringLiteral("inventoryMinimumField"), QStringLiteral("5"), this)),
      m_price(field(QStringLiteral("inventoryPriceField"), QStringLiteral("0"), this)),
      m_add(new QPushButton(translate("common_add", QStringLiteral("Ajouter")), this)), m_guard(new WriteGuard(this))
{
    setObjectName(QStringLiteral("inventoryItemForm"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->addWidget(fieldLabel(QStringLiteral("inventoryNameLabel"),
                               translate("inventory_product_name", QStringLiteral("Nom du produit")), this),
                    0, 0, 1, 2);
    grid->addWidget(m_name, 1, 0, 1, 2);
    // Rows 2, 5 and 8 hold no widget; their minimum heights separate the groups of fields.
    grid->setRowMinimumHeight(2, 8);
    grid->addWidget(fieldLabel(QStringLiteral("inventoryQuantityLabel"),
                               translate("inventory_quantity", QStringLiteral("Quantité")), this),
                    3, 0);
    grid->addWidget(fieldLabel(QStringLiteral("inventoryMinimumLabel"),
                               translate("inventory_min_quantity", QStringLiteral("Quantité min.")), this),
                    3, 1);
    grid->addWidget(m_quantity, 4, 0);
    grid->addWidget(m_minimum, 4, 1);
    grid->setRowMinimumHeight(5, 8);
    grid->addWidget(fieldLabel(QStringLiteral("inventoryPriceLabel"),
                               translate("inventory_unit_price", QStringLiteral("Prix unitaire")) + QStringLiteral(" (")
                                   + CurrencyHelper::symbol(currency) + QStringLiteral(")"),
                               this),
                    6, 0, 1, 2);
    grid->addWidget(m_price, 7, 0, 1, 2);
    grid->setRowMinimumHeight(8, 16);
    m_add->setObjectName(QStringLiteral("inventoryAddConfirm"));
    grid->addWidget(m_add, 9, 0, 1, 2);
    m_guard->addControl(m_add);
    // The hint only suggests a keyboard layout to input methods and does not reject other
    // characters, so item still has to parse the texts.
    for (QLineEdit *number : {m_quantity, m_minimum, m_price})
        number->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(m_add, &QPushButton::clicked, this, &InventoryItemForm::add);
}

// The model's identifier is not set here.
InventoryModel InventoryItemForm::item(const QString &salonId) const
{
    InventoryModel item;
    item.salonId = salonId;
    item.name = m_name->text().trimmed();
    item.category = translate("inventory_product", QStringLiteral("Produit"));
    // A text that yields no number does not block the add: the quantity becomes 0, and the minimum
    // below becomes 5.
    item.quantity = parseWholeNumber(m_quantity->text(), input_limits::kMaxQuantity).value_or(0);
    item.minQuantity = parseWholeNumber(m_minimum->text(), input_limits::kMaxQuantity).value_or(kDefaultMinimum);
    item.unit = translate("inventory_unit", QStringLiteral("unité"));
    // The price has no fallback: without a usable amount it stays empty, and the item's card then
    // shows no price line.
    item.price = parseAmount(m_price->text());
    item.createdAt = cloud::Timestamp::now();
    return item;
}

// Returns without a message if the trimmed name is empty or no salon is available.
void InventoryItemForm::add()
{
    if (m_name->text().trimmed().isEmpty())
        return;
    // There are two ways to have no salon: the provider has no value yet, or its value is an empty
    // optional. Both must be ruled out before the identifier is read.
    const auto salon = m_container.read(ownerSalonProvider);
    if (!salon.hasValue() || !salon.value()->has_value())
        return;
    const InventoryModel newItem = item(salon.value()->value().id);
    const QPointer<InventoryItemForm> self(this);
    // The coroutine lambda captures nothing and gets all it needs as parameters. The closure is a
    // temporary that is gone after this statement, while parameters live on in the coroutine's
    // frame.
    [](QPointer<InventoryItemForm> form, WriteGuard *guard, InventoryModel added) -> QCoro::Task<void> {
        // The guard is a child of the form and is used only before the wait. Afterwards the form
        // may have been destroyed, for instance with its dialog, so it is reached through the
        // QPointer and tested first.
        QCoro::Task<bool> adding = guard->run([added] { return DatabaseService().addInventoryItem(added); });
        const bool written = co_await std::move(adding);
        if (written && form)
            DesktopDialog::close(form);
    }(self, m_guard, newItem);
}
