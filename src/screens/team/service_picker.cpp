/*
 * Lets the user tick services, optionally narrowed by category. The constructor builds one chip
 * per named entry and, when useful, the category chips. A click on a category goes through
 * setFilter(), which changes visibility alone; a tick goes through toggle(), which updates
 * m_chosen, the list that chosen() returns.
 */
#include "screens/team/service_picker.h"

#include "platform/ui/choice_chip.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/retranslation.h"
#include "services/app_localizations.h"
#include "theme/page_colors.h"
#include "widgets/styled_buttons.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A missing key and a value of another type both give an empty string.
QString textOf(const cloud::ValueMap &entry, const QString &key)
{
    const cloud::Value *value = entry.find(key);
    return value && value->type() == cloud::Value::Type::String ? value->toString() : QString();
}

// Kept apart from textOf(), whose empty result does not tell an empty name from a missing one.
bool hasTextName(const cloud::ValueMap &entry)
{
    const cloud::Value *value = entry.find(QStringLiteral("name"));
    return value && value->type() == cloud::Value::Type::String;
}

} // namespace

QStringList ServicePicker::categoriesOf(const QList<cloud::ValueMap> &services)
{
    QStringList categories;
    for (const cloud::ValueMap &entry : services) {
        // Trimmed before the duplicate test, so "Hair" and " Hair " count as one category.
        const QString category = textOf(entry, QStringLiteral("category")).trimmed();
        if (!category.isEmpty() && !categories.contains(category))
            categories.append(category);
    }
    std::sort(categories.begin(), categories.end());
    return categories;
}

ServicePicker::ServicePicker(const QList<cloud::ValueMap> &services, const QStringList &chosen, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("servicePicker"));
    // Names that match no entry are kept too: they have no chip, yet saving must not lose them.
    for (const QString &name : chosen) {
        if (!m_chosen.contains(name))
            m_chosen.append(name);
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    const QStringList categories = categoriesOf(services);
    // With fewer than two categories there is nothing to filter, so m_allChip stays null and
    // m_categoryChips empty.
    if (categories.size() >= 2) {
        m_categoryRow = new QScrollArea(this);
        m_categoryRow->setObjectName(QStringLiteral("serviceCategoryRow"));
        m_categoryRow->setFrameShape(QFrame::NoFrame);
        m_categoryRow->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_categoryRow->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_categoryRow->setWidgetResizable(true);
        m_categoryRow->setFixedHeight(46);
        auto *strip = new QWidget;
        auto *row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 8);
        row->setSpacing(8);
        m_allChip = accentChip(QStringLiteral("serviceCategoryAll"), strip);
        m_allChip->setChecked(true);
        // std::nullopt stands for no filter, which also shows services without a category.
        connect(m_allChip, &QAbstractButton::clicked, this, [this] { setFilter(std::nullopt); });
        row->addWidget(m_allChip);
        for (const QString &category : categories) {
            ui::ChoiceChip *chip = accentChip(QStringLiteral("serviceCategory_") + category, strip);
            chip->setText(category);
            connect(chip, &QAbstractButton::clicked, this, [this, category] { setFilter(category); });
            row->addWidget(chip);
            m_categoryChips.append({category, chip});
        }
        row->addStretch(1);
        m_categoryRow->setWidget(strip);
        column->addWidget(m_categoryRow);
        // Tied to the chip, as this is the one text here that is translated; category names come
        // from the data.
        ui::retranslateWith(m_allChip, [chip = m_allChip] { chip->setText(translate("common_all", "Tous")); });
    }

    auto *chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("serviceChips"));
    auto *flow = new ui::FlowLayout(chips, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const cloud::ValueMap &entry : services) {
        // An entry without a text name has nothing to show nor to store.
        if (!hasTextName(entry))
            continue;
        const QString name = textOf(entry, QStringLiteral("name"));
        auto *chip = new ui::ChoiceChip(name, chips);
        chip->setObjectName(QStringLiteral("serviceChip_") + name);
        chip->setShowCheckmark(true);
        chip->setColors({QColor::fromRgba(PageColors::kAvatarGreen), QColor::fromRgba(PageColors::kAccent),
                         QColor::fromRgba(PageColors::kText)},
                        {Qt::white, QColor::fromRgba(PageColors::kBorder), QColor::fromRgba(PageColors::kText)});
        // Set before the connection below, so the initial ticks do not go through toggle().
        chip->setChecked(m_chosen.contains(name));
        // Listens to toggled, not clicked, so changes made by code reach toggle() as well.
        connect(chip, &QAbstractButton::toggled, this, [this, name](bool on) { toggle(name, on); });
        flow->addWidget(chip);
        // The category is trimmed as in categoriesOf(), otherwise the comparison in setFilter()
        // would miss it.
        m_serviceChips.append({name, textOf(entry, QStringLiteral("category")).trimmed(), chip});
    }
    column->addWidget(chips);
}

void ServicePicker::setFilter(std::optional<QString> category)
{
    m_filter = std::move(category);
    // The ticks are set from the filter rather than left to the click, so clicking the current
    // chip again keeps it ticked.
    if (m_allChip)
        m_allChip->setChecked(!m_filter);
    // An empty optional equals no string, so without a filter the category chips are all unticked.
    for (const auto &[name, chip] : std::as_const(m_categoryChips))
        chip->setChecked(m_filter == name);
    // Hiding a chip leaves its tick and m_chosen alone.
    for (const ServiceChip &service : std::as_const(m_serviceChips))
        service.chip->setVisible(!m_filter || service.category == *m_filter);
}

// A name ticked again goes to the end: from A, B, unticking and reticking A gives B, A.
void ServicePicker::toggle(const QString &name, bool on)
{
    // Two entries may share a name: their chips go together.
    if (on && !m_chosen.contains(name))
        m_chosen.append(name);
    else if (!on)
        m_chosen.removeAll(name);
    // setChecked() on a twin chip emits toggled and re-enters this method. The list is already
    // updated by then and chips in the right state are skipped, so the recursion ends.
    for (const ServiceChip &service : std::as_const(m_serviceChips)) {
        if (service.name == name && service.chip->isChecked() != on)
            service.chip->setChecked(on);
    }
}
