/*
 * Swaps a button's icon or text for a progress ring while its action runs, and puts it back
 * afterwards. setBusy is the switch: it disables the button, blanks the part chosen at
 * construction, then positions and shows the ring. The ring is a child laid over the button, in no
 * layout, so resizes and changes of font or direction have to position it again.
 */
#include "widgets/busy_button.h"

#include "platform/ui/progress_ring.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPixmap>

namespace {

constexpr int kRingDiameter = 18;

// A transparent icon still takes up the icon's room, so the text does not shift when the ring
// covers that place.
QIcon blankIcon(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    return QIcon(pixmap);
}

} // namespace

BusyButton::BusyButton(RingPlace place, QWidget *parent)
    : QPushButton(parent), m_place(place), m_ring(new ui::ProgressRing(this))
{
    m_ring->setObjectName(QStringLiteral("busyButtonRing"));
    m_ring->setColor(Qt::white);
    m_ring->setDiameter(kRingDiameter);
    m_ring->setStrokeWidth(2.5);
    m_ring->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ring->hide();
}

void BusyButton::setIdleIcon(const QIcon &icon)
{
    m_idleIcon = icon;
    if (!m_busy)
        setIcon(icon);
}

void BusyButton::setBusy(bool busy)
{
    // A repeated setBusy(true) must stop here: it would store the already emptied text as the idle
    // text and lose the label.
    if (busy == m_busy)
        return;
    m_busy = busy;
    setEnabled(!busy);
    if (m_place == RingPlace::Text) {
        if (busy) {
            // Keeps its width while the text gives way to the ring.
            setMinimumWidth(width());
            m_idleText = text();
            setText(QString());
        } else {
            setText(m_idleText);
            setMinimumWidth(0);
        }
    } else {
        setIcon(busy ? blankIcon(iconSize()) : m_idleIcon);
    }
    placeRing();
    m_ring->setVisible(busy);
}

void BusyButton::placeRing()
{
    const QSize ring(kRingDiameter, kRingDiameter);
    QPoint topLeft((width() - ring.width()) / 2, (height() - ring.height()) / 2);
    if (m_place == RingPlace::Icon) {
        // Where the icon is drawn: before the text in the reading direction, the pair centred.
        const int textWidth = fontMetrics().horizontalAdvance(text());
        const int spacing = text().isEmpty() ? 0 : 6;
        const int contentWidth = iconSize().width() + spacing + textWidth;
        // With a width of 200, an icon of 20 and a text of 80, the pair takes 106 and starts at
        // 47; the ring of 18 sits 1 further in, at 48. Right to left this mirrors to 200 - 48 - 18
        // = 134.
        int iconLeft = (width() - contentWidth) / 2 + (iconSize().width() - ring.width()) / 2;
        if (layoutDirection() == Qt::RightToLeft)
            iconLeft = width() - iconLeft - ring.width();
        topLeft.setX(iconLeft);
    }
    m_ring->setGeometry(QRect(topLeft, ring));
}

void BusyButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    placeRing();
}

void BusyButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::FontChange)
        placeRing();
}
