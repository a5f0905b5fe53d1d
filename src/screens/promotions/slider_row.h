#pragma once

#include <QWidget>

class QLabel;
class QSlider;

// A setting of a dialog on a slider: the label with the value in a pill, the hint, and the
// slider from minimum to maximum in `divisions` steps. The value text comes from the dialog,
// which may hold a value outside the slider's range: the thumb then stands at the nearest end.
class SliderRow : public QWidget
{
    Q_OBJECT
public:
    SliderRow(const QString &objectName, int minimum, int maximum, int divisions, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setHint(const QString &hint);
    void setValue(double value);
    void setValueText(const QString &text);
    QSlider *slider() const { return m_slider; }

Q_SIGNALS:
    // The owner moved the slider to this mark.
    void moved(int value);

private:
    QLabel *m_label;
    QLabel *m_value;
    QLabel *m_hint;
    QSlider *m_slider;
    int m_minimum;
    int m_step;
};
