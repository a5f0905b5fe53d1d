#pragma once

#include "platform/ui/plain_label.h"

namespace ui {

// A one-line label that gives up width gracefully: when its text does not fit, it shows the
// text cut with "…" and offers the whole text as its tooltip. text() is always the whole text;
// layouts may shrink it down to the ellipsis.
class ElidedLabel : public PlainLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    // The text as drawn at the current width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int availableWidth() const;
};

} // namespace ui
