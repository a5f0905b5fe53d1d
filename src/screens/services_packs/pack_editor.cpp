#include "screens/services_packs/pack_editor.h"

#include "models/document_reader.h"
#include "models/embedded_entry.h"
#include "platform/ui/choice_chip.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/transient_message.h"
#include "screens/services_packs/filter_pill.h"
#include "screens/services_packs/pack_pricing.h"
#include "screens/services_packs/service_catalog.h"
#include "services/app_localizations.h"
#include "services/salon_lists.h"
#include "theme/app_fonts.h"
#include "utils/currency_helper.h"
#include "utils/number_input.h"
#include "widgets/desktop_dialog.h"
#include "widgets/form_field.h"
#include "widgets/write_guard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using cloud::Value;
using cloud::ValueMap;

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGreen = 0xFF558148;

QString storedPriceText(const Value *price)
{
    if (!price || !price->isNumber())
        return QString();
    return price->type() == Value::Type::Integer ? QString::number(price->toInteger())
                                                 : compactRealText(price->toDouble());
}

} // namespace

PackEditor::PackEditor(state::Container &container, SalonModel salon, qsizetype position, QWidget *parent)
    : QWidget(parent), m_container(container), m_salon(std::move(salon)),
      m_position(position >= 0 && position < m_salon.servicePacks.size() ? position : -1),
      m_guard(new WriteGuard(this)), m_name(new QLineEdit), m_filterRow(new QWidget(this)),
      m_chipBox(new QWidget(this)), m_original(ui::plainLabel(QStringLiteral("packOriginalPrice"),
                                                              AppFonts::text(14, QFont::DemiBold), kGreen, this)),
      m_price(new QLineEdit), m_priceField(new FormField(QStringLiteral("packPriceFrame"), m_price, this)),
      m_description(new QPlainTextEdit), m_save(new QPushButton(this))
{
    setObjectName(QStringLiteral("packEditor"));
    const EmbeddedEntry pack(isEditing() ? m_salon.servicePacks.at(m_position) : ValueMap());
    m_name->setObjectName(QStringLiteral("packNameField"));
    m_name->setText(pack.text(QStringLiteral("name"), QString()));
    m_price->setObjectName(QStringLiteral("packPriceField"));
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_initialPrice = storedPriceText(pack.present(QStringLiteral("price")));
    m_price->setText(m_initialPrice);
    m_description->setObjectName(QStringLiteral("packDescriptionField"));
    m_description->setPlainText(pack.text(QStringLiteral("description"), QString()));
    m_description->setTabChangesFocus(true);
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 2 + 22);
    for (const QString &name : pack.texts(QStringLiteral("services"))) {
        if (!m_selected.contains(name))
            m_selected.append(name);
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *nameField = new FormField(QStringLiteral("packNameFrame"), m_name, this);
    nameField->setCaption(translate("pack_name", QStringLiteral("Nom du pack *")));
    column->addWidget(nameField);

    QLabel *heading =
        ui::plainLabel(QStringLiteral("packServicesHeading"), AppFonts::text(13, QFont::DemiBold), kText, this);
    heading->setText(translate("pack_select_services", QStringLiteral("Services inclus *")));
    column->addWidget(heading);

    m_filterRow->setObjectName(QStringLiteral("packFilterStrip"));
    auto *filterLayout = new QHBoxLayout(m_filterRow);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->setSpacing(8);
    filterLayout->addStretch(1);
    auto *filterScroll = new QScrollArea(this);
    filterScroll->setObjectName(QStringLiteral("packFilterScroll"));
    filterScroll->setFrameShape(QFrame::NoFrame);
    filterScroll->setWidgetResizable(true);
    filterScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filterScroll->setFixedHeight(46);
    filterScroll->setWidget(m_filterRow);
    column->addWidget(filterScroll);
    const QStringList categories = PackPricing::filterCategories(m_salon.services);
    filterScroll->setVisible(categories.size() >= 2);
    if (categories.size() >= 2) {
        QStringList keys{QString()};
        keys.append(categories);
        for (const QString &key : std::as_const(keys)) {
            ui::ChoiceChip *pill =
                filterPill(QStringLiteral("packFilter_") + key,
                           key.isEmpty() ? translate("common_all", QStringLiteral("Tous")) : key, m_filterRow);
            connect(pill, &ui::ChoiceChip::clicked, this, [this, key] {
                m_filter = key.isEmpty() ? std::nullopt : std::optional<QString>(key);
                refreshFilter();
                refreshChips();
            });
            filterLayout->insertWidget(int(m_filterPills.size()), pill);
            m_filterPills.append(pill);
        }
    }

    m_chipBox->setObjectName(QStringLiteral("packServiceChips"));
    auto *flow = new ui::FlowLayout(m_chipBox, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (qsizetype i = 0; i < m_salon.services.size(); ++i) {
        const QString name = EmbeddedEntry(m_salon.services.at(i)).serviceName();
        auto *chip = new ui::ChoiceChip(name, m_chipBox);
        chip->setObjectName(QStringLiteral("packServiceChip_%1").arg(i));
        chip->setShowCheckmark(true);
        connect(chip, &ui::ChoiceChip::clicked, this, [this, name] {
            if (m_selected.contains(name))
                m_selected.removeAll(name);
            else
                m_selected.append(name);
            refreshChips();
        });
        flow->addWidget(chip);
        m_chips.append(chip);
    }
    column->addWidget(m_chipBox);
    column->addWidget(m_original);

    m_priceField->setCaption(translate("pack_price", QStringLiteral("Prix du pack")) + QStringLiteral(" (")
                             + CurrencyHelper::symbol(m_salon.currency) + QStringLiteral(") *"));
    connect(m_price, &QLineEdit::textEdited, this, [this] { m_priceField->setError(QString()); });
    column->addWidget(m_priceField);
    auto *descriptionField = new FormField(QStringLiteral("packDescriptionFrame"), m_description, this);
    descriptionField->setCaption(translate("pack_description", QStringLiteral("Description (optionnel)")));
    column->addWidget(descriptionField);

    m_save->setObjectName(QStringLiteral("packSaveButton"));
    m_save->setText(isEditing() ? translate("common_save", QStringLiteral("Enregistrer"))
                                : translate("common_add", QStringLiteral("Ajouter")));
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    m_guard->addControl(m_save);
    column->addWidget(m_save);

    refreshFilter();
    refreshChips();
}

void PackEditor::open(QWidget *context, state::Container &container, SalonModel salon, qsizetype position)
{
    auto *editor = new PackEditor(container, std::move(salon), position);
    const QString title = editor->isEditing() ? translate("pack_edit", QStringLiteral("Modifier le pack"))
                                              : translate("pack_new", QStringLiteral("Nouveau pack"));
    showDesktopDialog(context, title, editor);
}

void PackEditor::refreshFilter()
{
    for (ui::ChoiceChip *pill : std::as_const(m_filterPills)) {
        const QString key = pill->objectName().mid(QStringLiteral("packFilter_").size());
        pill->setChecked(key.isEmpty() ? !m_filter : m_filter == key);
    }
}

void PackEditor::refreshChips()
{
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const EmbeddedEntry service(m_salon.services.at(i));
        const QString category = service.text(QStringLiteral("category"), QString()).trimmed();
        m_chips.at(i)->setVisible(!m_filter || category == *m_filter);
        m_chips.at(i)->setChecked(m_selected.contains(service.serviceName()));
    }
    m_original->setVisible(!m_selected.isEmpty());
    m_original->setText(
        translate("pack_original_price", QStringLiteral("Prix original")) + QStringLiteral(" : ")
        + CurrencyHelper::format(PackPricing::originalPrice(m_selected, m_salon.services), m_salon.currency));
}

QCoro::Task<void> PackEditor::save()
{
    const QPointer<PackEditor> self(this);
    try {
        if (m_guard->isBusy())
            co_return;
        const QString name = m_name->text().trimmed();
        if (name.isEmpty()) {
            ui::showTransientMessage(this,
                                     translate("pack_name_required", QStringLiteral("Le nom du pack est requis")));
            co_return;
        }
        if (m_selected.isEmpty()) {
            ui::showTransientMessage(
                this, translate("pack_services_required", QStringLiteral("Sélectionnez au moins un service")));
            co_return;
        }
        const ValueMap old = isEditing() ? m_salon.servicePacks.at(m_position) : ValueMap();
        const Value *storedPrice = EmbeddedEntry(old).present(QStringLiteral("price"));
        Value price;
        if (isEditing() && storedPrice && m_price->text() == m_initialPrice) {
            price = *storedPrice;
        } else if (m_price->text().trimmed().isEmpty()) {
            price = 0.0;
        } else if (const std::optional<double> typed = parseAmount(m_price->text())) {
            price = *typed;
        } else {
            m_priceField->setError(
                translate("common_price_invalid", QStringLiteral("Veuillez saisir un prix valide.")));
            co_return;
        }
        const ValueMap changes{
            {QStringLiteral("name"), name},
            {QStringLiteral("description"), m_description->toPlainText().trimmed()},
            {QStringLiteral("services"), toValueList(m_selected)},
            {QStringLiteral("price"), price},
            {QStringLiteral("originalPrice"), PackPricing::originalPrice(m_selected, m_salon.services)},
        };
        const qsizetype position = isEditing() ? m_position : -1;
        const QString shownName = EmbeddedEntry(old).text(QStringLiteral("name"), QString());
        const ListEdit save = [position, shownName, changes](QList<ValueMap> packs) {
            if (position < 0)
                return SalonLists::appended(std::move(packs), changes);
            checkEntryAt(packs, position, shownName);
            const ValueMap stored = packs.at(position);
            return SalonLists::replaced(std::move(packs), position, SalonLists::edited(stored, changes));
        };
        const QString salonId = m_salon.id;
        auto writing = ServiceCatalog::write(this, m_container, m_guard, salonId, SalonList::Packs, save);
        const bool written = co_await std::move(writing);
        if (written && self)
            DesktopDialog::close(self);
    } catch (...) {
        if (self)
            WriteGuard::showFailure(self, std::current_exception());
    }
}
