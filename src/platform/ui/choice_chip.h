#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QVariantAnimation>

namespace ui {

// A checkable pill with a label, an optional leading icon and, when asked, a tick while checked.
class ChoiceChip : public QAbstractButton
{
    Q_OBJECT
public:
    struct Colors
    {
        QColor fill;
        QColor border;
        QColor text;
        int borderWidth = 1;
    };

    explicit ChoiceChip(const QString &text = QString(), QWidget *parent = nullptr);

    // Invalid colours fall back to the palette.
    void setColors(const Colors &checked, const Colors &unchecked);
    void setShowCheckmark(bool show);
    // The colours move between the two looks over this time when the chip is checked or
    // unchecked; 0 (the default) changes them at once.
    void setTransitionDuration(int milliseconds);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Colors effective() const;
    Colors resolved(bool checked) const;
    bool hasLeading() const;

    Colors m_checked;
    Colors m_unchecked;
    bool m_showCheckmark = false;
    QVariantAnimation m_transition;
    qreal m_checkedLook = 0; // 0 the unchecked colours, 1 the checked ones
};

} // namespace ui
