#pragma once

#include <QAbstractButton>
#include <QVariantAnimation>

namespace ui {

// An on/off switch. Space toggles it; its text is not drawn but names it for assistive tools.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void checkStateSet() override;
    void nextCheckState() override;
    bool hitButton(const QPoint &position) const override;

private:
    void animateTo(bool checked);

    QVariantAnimation m_knob;
    qreal m_position = 0;
    bool m_toggling = false;
};

} // namespace ui
