/*
 * Lays out a month as a bar, two stacked texts and a count, and shows strings its caller has
 * already formatted.
 */
#include "screens/statistics/compare_row.h"

#include "platform/ui/elided_label.h"
#include "platform/ui/plain_label.h"
#include "platform/ui/rounded_fill.h"
#include "theme/app_fonts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr QRgb kText = 0xFF1E293B;
constexpr QRgb kGrey = 0xFF64748B;

} // namespace

// The object name is given by the caller, so that rows of the same type can be told apart; the
// names of the inner widgets are the same in each row.
CompareRow::CompareRow(const QString &objectName, const QColor &barColor, QWidget *parent)
    : QWidget(parent), m_label(ui::elidedLabel(QStringLiteral("compareLabel"), AppFonts::text(13), kGrey, this)),
      m_amount(ui::elidedLabel(QStringLiteral("compareAmount"), AppFonts::text(18, QFont::Bold), kText, this)),
      m_count(ui::plainLabel(QStringLiteral("compareCount"), AppFonts::text(13, QFont::DemiBold), kGrey, this))
{
    setObjectName(objectName);
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("compareBar"));
    bar->setFixedSize(4, 40);
    ui::showRoundedFill(bar, barColor, 2);
    line->addWidget(bar);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_label);
    texts->addWidget(m_amount);
    // The texts take all the spare width, which pushes the count to the far edge.
    line->addLayout(texts, 1);
    line->addWidget(m_count);
}

// Replaces all three texts at once; the bar colour is fixed at construction.
void CompareRow::setMonth(const QString &label, const QString &amount, const QString &count)
{
    m_label->setText(label);
    m_amount->setText(amount);
    m_count->setText(count);
}
