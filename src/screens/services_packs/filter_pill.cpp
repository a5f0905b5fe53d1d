/*
 * Builds a choice chip owned by the given parent, with its object name and two colour sets, the
 * first for the selected state.
 */
#include "screens/services_packs/filter_pill.h"

#include "platform/ui/choice_chip.h"
#include "theme/app_theme.h"

ui::ChoiceChip *filterPill(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *pill = new ui::ChoiceChip(text, parent);
    pill->setObjectName(objectName);
    pill->setColors({QColor::fromRgba(AppTheme::kSeed), QColor::fromRgba(AppTheme::kSeed), Qt::white, 1},
                    {Qt::white, QColor::fromRgba(0xFFE2E8F0), QColor::fromRgba(0xFF475569), 1});
    return pill;
}
