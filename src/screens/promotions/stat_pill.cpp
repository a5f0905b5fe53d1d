/*
 * Lays out a value and its label in one bordered row, both filled later through the setters. The
 * child labels take their names from the pill's own, so several pills on a page stay
 * distinguishable.
 */
#include "screens/promotions/stat_pill.h"

#include "platform/ui/plain_label.h"
#include "theme/app_fonts.h"

#include <QHBoxLayout>
#include <QLabel>

StatPill::StatPill(const QString &objectName, QRgb valueColor, QWidget *parent)
    : QFrame(parent),
      m_value(ui::plainLabel(objectName + QStringLiteral("Value"), AppFonts::text(22, QFont::Bold), valueColor, this)),
      m_label(ui::plainLabel(objectName + QStringLiteral("Label"), AppFonts::text(13), 0xFF64748B, this))
{
    setObjectName(objectName);
    // Limited to this object by name, since the two labels are QFrames as well and would otherwise
    // get a border.
    setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #E2E8F0; border-radius: 14px; }")
                      .arg(objectName));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(18, 12, 18, 12);
    row->setSpacing(8);
    row->addWidget(m_value, 0, Qt::AlignVCenter);
    row->addWidget(m_label, 1, Qt::AlignVCenter);
}

void StatPill::setLabel(const QString &label)
{
    m_label->setText(label);
}

void StatPill::setValue(const QString &value)
{
    m_value->setText(value);
}
