/*
 * Wraps a slider so that its owner hears only whole marks. A move is rounded to the nearest mark,
 * the thumb is put there and moved() is sent. Values set from code take another path that sends
 * nothing.
 */
#include "screens/promotions/slider_row.h"

#include "platform/ui/pill_label.h"
#include "platform/ui/plain_label.h"
#include "theme/app_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The step is the range over the divisions: 0 to 100 in 20 divisions gives 5. The inner max avoids
// a division by zero and the outer one keeps the step at 1 or more.
SliderRow::SliderRow(const QString &objectName, int minimum, int maximum, int divisions, QWidget *parent)
    : QWidget(parent),
      m_label(ui::plainLabel(QStringLiteral("sliderLabel"), AppFonts::text(14, QFont::DemiBold), 0xFF1E293B, this)),
      m_value(
          ui::pillLabel(QStringLiteral("sliderValue"), AppFonts::text(13, QFont::Bold), 0xFF446838, 0xFFE8F3E4, this)),
      m_hint(ui::plainLabel(QStringLiteral("sliderHint"), AppFonts::text(12), 0xFF94A3B8, this)),
      m_slider(new QSlider(Qt::Horizontal, this)), m_minimum(minimum),
      m_step(std::max(1, (maximum - minimum) / std::max(1, divisions)))
{
    setObjectName(objectName);
    m_slider->setObjectName(QStringLiteral("slider"));
    m_slider->setRange(minimum, maximum);
    m_slider->setSingleStep(m_step);
    m_slider->setPageStep(m_step);
    m_slider->setTickInterval(m_step);
    m_slider->setTickPosition(QSlider::NoTicks);
    m_hint->setWordWrap(true);
    m_hint->hide();

    auto *top = new QHBoxLayout;
    top->addWidget(m_label, 1);
    top->addWidget(m_value);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(top);
    column->addWidget(m_hint);
    column->addWidget(m_slider);

    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // The owner's moves land on the marks.
        const int mark = m_minimum + int(std::lround(double(value - m_minimum) / m_step)) * m_step;
        if (mark != value) {
            // Without the blocker this setValue() would enter the lambda again and moved() would
            // be sent twice.
            const QSignalBlocker blocker(m_slider);
            m_slider->setValue(mark);
        }
        Q_EMIT moved(mark);
    });
}

void SliderRow::setLabel(const QString &label)
{
    m_label->setText(label);
    m_slider->setAccessibleName(label);
}

void SliderRow::setHint(const QString &hint)
{
    m_hint->setText(hint);
    m_hint->setVisible(!hint.isEmpty());
}

void SliderRow::setValue(double value)
{
    // With signals blocked the rounding to marks is skipped too: 12.4 puts the thumb at 12 even
    // when the step is 5.
    const QSignalBlocker blocker(m_slider);
    m_slider->setValue(int(std::lround(std::clamp(value, double(m_slider->minimum()), double(m_slider->maximum())))));
}

void SliderRow::setValueText(const QString &text)
{
    m_value->setText(text);
}
