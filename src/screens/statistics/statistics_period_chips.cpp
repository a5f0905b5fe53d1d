/*
 * Offers the statistics periods as a wrapping row of chips with one marked. A click first moves
 * the mark and then emits periodChosen, whereas setSelected() called from outside only moves the
 * mark. Chips and periods share their positions in `m_chips` and `kPeriods`, which marking and
 * translation both rely on.
 */
#include "screens/statistics/statistics_period_chips.h"

#include "platform/ui/choice_chip.h"
#include "platform/ui/flow_layout.h"
#include "platform/ui/retranslation.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"

namespace {

constexpr int kMarkTransitionMs = 180;

const ui::ChoiceChip::Colors kSelected{QColor::fromRgb(0xF3F8F1), QColor::fromRgb(0x558148), QColor::fromRgb(0x446838),
                                       2};
const ui::ChoiceChip::Colors kOther{Qt::white, QColor::fromRgb(0xE2E8F0), QColor::fromRgb(0x64748B), 1};

QString objectNameOf(StatisticsPeriod period)
{
    // "StatisticsPeriod.currentWeek" gives "statisticsPeriod_currentWeek".
    return QStringLiteral("statisticsPeriod_") + textForm(period).section(QLatin1Char('.'), 1);
}

// Looks the text up at each call, so calling it again after a language change gives the new
// wording.
QString labelOf(StatisticsPeriod period)
{
    switch (period) {
    case StatisticsPeriod::currentWeek:
        return translate("statistics_period_current_week", QStringLiteral("Cette semaine"));
    case StatisticsPeriod::currentMonth: return translate("statistics_period_current_month", QStringLiteral("Ce mois"));
    case StatisticsPeriod::last3Months: return translate("statistics_period_3m", QStringLiteral("3 mois"));
    case StatisticsPeriod::last6Months: return translate("statistics_period_6m", QStringLiteral("6 mois"));
    case StatisticsPeriod::lastYear: return translate("statistics_period_1y", QStringLiteral("1 an"));
    }
    // Reached only with a value outside the listed periods, which gives an empty label.
    return {};
}

} // namespace

StatisticsPeriodChips::StatisticsPeriodChips(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("statisticsPeriodChips"));
    auto *flow = new ui::FlowLayout(this, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    for (std::size_t i = 0; i < kPeriods.size(); ++i) {
        // A copy for each turn of the loop, which the click handler below captures by value.
        const StatisticsPeriod period = kPeriods[i];
        auto *chip = new ui::ChoiceChip(QString(), this);
        chip->setObjectName(objectNameOf(period));
        chip->setFont(AppFonts::text(13));
        chip->setColors(kSelected, kOther);
        // A click toggles the chip; marking again makes the mark follow the selected period.
        connect(chip, &ui::ChoiceChip::clicked, this, [this, period] {
            // Marking comes before the signal, so listeners find the chips already up to date. The
            // signal is also sent when the period was already selected.
            setSelected(period);
            Q_EMIT periodChosen(period);
        });
        flow->addWidget(chip);
        m_chips[i] = chip;
    }
    // Must run after the loop, since mark() touches every chip, and before the transition time is
    // set.
    mark();
    // The first mark is the page's look as it opens, not a change: only later ones move.
    for (ui::ChoiceChip *chip : m_chips)
        chip->setTransitionDuration(kMarkTransitionMs);
    ui::retranslateWith(this, [this] { showTexts(); });
}

void StatisticsPeriodChips::setSelected(StatisticsPeriod period)
{
    m_selected = period;
    mark();
}

void StatisticsPeriodChips::showTexts()
{
    for (std::size_t i = 0; i < kPeriods.size(); ++i) {
        m_chips[i]->setText(labelOf(kPeriods[i]));
        // A new text can change the chip's width, so the flow layout is told to place the chips
        // again.
        m_chips[i]->updateGeometry();
    }
}

// Writes every chip, not just the old and new one: a click on the marked chip toggles it off while
// `m_selected` stays the same, and this checks it again.
void StatisticsPeriodChips::mark()
{
    for (std::size_t i = 0; i < kPeriods.size(); ++i) {
        ui::ChoiceChip *chip = m_chips[i];
        const bool selected = kPeriods[i] == m_selected;
        chip->setChecked(selected);
        chip->setProperty("selected", selected);
    }
}
