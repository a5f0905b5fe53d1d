#pragma once

#include <QLabel>

// A one-line plain-text label that may be narrower than its text: it then ends the text with
// "…" and shows the whole text as its tool tip. text() stays the whole text. Aligned on the
// layout's leading edge whatever the text's own direction.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    ElidedLabel(const QString &objectName, const QFont &font, QRgb color, QWidget *parent = nullptr);

    bool isElided() const;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateToolTip();
};
