/*
 * Paints a switch from one number, m_position, which runs from 0 (off) to 1 (on) and sets the
 * knob's place, its size and the colours. A toggle by the user slides that number with an
 * animation, while a state set from code jumps to its end. m_toggling tells the two apart, since
 * both can reach checkStateSet().
 */
#include "platform/ui/toggle_switch.h"

#include <QPainter>

namespace ui {

namespace {

constexpr int kTrackWidth = 52;
constexpr int kTrackHeight = 32;

QColor mix(const QColor &a, const QColor &b, qreal t)
{
    // Alpha is blended too. `t` has to stay within 0 to 1, which holds because the easing curve
    // chosen for the knob does not overshoot.
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("toggleSwitch"));
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_knob.setDuration(150);
    m_knob.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_knob, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_position = value.toReal();
        update();
    });
}

QSize ToggleSwitch::sizeHint() const
{
    // The 8 extra pixels leave 4 on each side for the focus halo: it is drawn 2.5 outside the
    // track, and half of its 3 wide pen adds 1.5.
    return {kTrackWidth + 8, kTrackHeight + 8};
}

QSize ToggleSwitch::minimumSizeHint() const
{
    return sizeHint();
}

void ToggleSwitch::checkStateSet()
{
    // Set from code: jump, no animation.
    if (m_toggling)
        return;
    // A slide still running would otherwise overwrite the position set here.
    m_knob.stop();
    m_position = isChecked() ? 1 : 0;
    update();
}

void ToggleSwitch::nextCheckState()
{
    m_toggling = true;
    QAbstractButton::nextCheckState();
    m_toggling = false;
    // The state is read after the base call, so if a toggled() handler set it back, the knob goes
    // where the state ended.
    animateTo(isChecked());
}

void ToggleSwitch::animateTo(bool checked)
{
    m_knob.stop();
    // Starting from the current position lets a second click in mid-slide turn the knob round
    // without a jump.
    m_knob.setStartValue(m_position);
    m_knob.setEndValue(checked ? 1.0 : 0.0);
    m_knob.start();
}

bool ToggleSwitch::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.38);

    const QPalette &p = palette();
    // The active group is used throughout, so the colours hold in an inactive window and a
    // disabled switch differs by its opacity alone.
    const QColor onTrack = p.color(QPalette::Active, QPalette::Highlight);
    const QColor onKnob = p.color(QPalette::Active, QPalette::HighlightedText);
    const QColor offTrack = p.color(QPalette::Active, QPalette::AlternateBase);
    const QColor offOutline = p.color(QPalette::Active, QPalette::Mid);

    QRectF track(0, 0, kTrackWidth, kTrackHeight);
    track.moveCenter(QRectF(rect()).center());
    if (hasFocus()) {
        QColor halo = onTrack;
        halo.setAlphaF(0.25);
        painter.setPen(QPen(halo, 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(track.adjusted(-2.5, -2.5, 2.5, 2.5), 18.5, 18.5);
    }

    const qreal t = m_position;
    painter.setPen(t < 1 ? QPen(mix(offOutline, onTrack, t), 2) : Qt::NoPen);
    painter.setBrush(mix(offTrack, onTrack, t));
    painter.drawRoundedRect(track.adjusted(1, 1, -1, -1), (kTrackHeight - 2) / 2.0, (kTrackHeight - 2) / 2.0);

    // The knob grows from 16 to 24 while its centre moves 20 along the track: from 16 to 36 off
    // the left edge, and at t = 0.5 it is 20 wide at 26. Right to left, the travel is mirrored and
    // off lies at the right.
    const qreal diameter = 16 + 8 * t;
    const qreal travel = kTrackWidth - kTrackHeight;
    qreal along = travel * t;
    if (layoutDirection() == Qt::RightToLeft)
        along = travel - along;
    const QPointF centre(track.left() + kTrackHeight / 2.0 + along, track.center().y());
    painter.setPen(Qt::NoPen);
    painter.setBrush(mix(offOutline, onKnob, t));
    painter.drawEllipse(centre, diameter / 2, diameter / 2);
}

} // namespace ui
