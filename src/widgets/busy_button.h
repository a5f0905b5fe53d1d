#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>

namespace ui {
class ProgressRing;
}

// A filled button that, while its action runs, is disabled and shows a small white progress
// ring in place of its icon or of its text.
class BusyButton : public QPushButton
{
    Q_OBJECT
public:
    enum class RingPlace { Icon, Text };

    explicit BusyButton(RingPlace place, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    // The icon shown while not busy.
    void setIdleIcon(const QIcon &icon);
    ui::ProgressRing *ring() const { return m_ring; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeRing();

    RingPlace m_place;
    bool m_busy = false;
    QIcon m_idleIcon;
    QString m_idleText;
    ui::ProgressRing *m_ring;
};
