/*
 * Shows a day's name and its opening text on one line. The parent fills its rows with setDay()
 * first, then measures them with dayTextWidth() and gives them one common width, so that the hours
 * line up.
 */
#include "screens/salon/hour_row.h"

#include "platform/ui/plain_label.h"
#include "screens/salon/working_week.h"
#include "services/app_localizations.h"
#include "theme/app_fonts.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF94A3B8;

} // namespace

HourRow::HourRow(const QString &dayKey, QWidget *parent)
    : QWidget(parent),
      m_day(ui::plainLabel(QStringLiteral("hourRowDay"), AppFonts::text(14, QFont::DemiBold), kText, this)),
      m_hours(ui::plainLabel(QStringLiteral("hourRowHours"), AppFonts::text(14), kText, this))
{
    setObjectName(QStringLiteral("hourRow_") + dayKey);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(m_day);
    line->addWidget(m_hours, 1);
}

void HourRow::setDay(const QString &label, const cloud::Value &storedDay)
{
    // Only the first letter changes: "lundi" becomes "Lundi".
    m_day->setText(label.isEmpty() ? label : label.left(1).toUpper() + label.mid(1));
    // No opening text means a closed day, which gets the translated word in grey.
    const std::optional<QString> hours = WorkingWeek::openingText(storedDay);
    m_hours->setText(hours.value_or(translate("common_closed", QStringLiteral("Fermé"))));
    ui::setTextColor(m_hours, QColor::fromRgba(hours ? kText : kGrey));
}

QString HourRow::hoursText() const
{
    return m_hours->text();
}

int HourRow::dayTextWidth() const
{
    // Measures the text, not the label, so a width fixed earlier does not affect the result.
    return m_day->fontMetrics().horizontalAdvance(m_day->text());
}

void HourRow::setDayWidth(int width)
{
    m_day->setFixedWidth(width);
}
