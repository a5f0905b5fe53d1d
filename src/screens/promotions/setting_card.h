#pragma once

#include <QColor>
#include <QFrame>

class QLabel;
class QPushButton;

namespace ui {
class ToggleSwitch;
}

// A white card for one offer: icon, title and subtitle with a switch at the end and, while the
// offer is on, a button that opens its settings. The switch shows the stored value: a click asks
// for the other value (switchRequested) and the switch moves once the salon says so.
class SettingCard : public QFrame
{
    Q_OBJECT
public:
    SettingCard(const QString &objectName, const QString &icon, QRgb tint, QRgb iconColor, QWidget *parent = nullptr);

    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    void setConfigureLabel(const QString &label);
    void setOn(bool on);
    bool isOn() const;
    ui::ToggleSwitch *switchButton() const { return m_switch; }
    QPushButton *configureButton() const { return m_configure; }

Q_SIGNALS:
    void switchRequested(bool on);
    void configureRequested();

private:
    QLabel *m_title;
    QLabel *m_subtitle;
    ui::ToggleSwitch *m_switch;
    QWidget *m_configureRow;
    QPushButton *m_configure;
};
