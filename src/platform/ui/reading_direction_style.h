#pragma once

#include <QProxyStyle>

namespace ui {

// The application's style over a base style: every label keeps to its layout's direction, so
// that in a right-to-left window a label whose text holds only digits or Latin letters still
// starts at the right, like the Arabic labels around it. A label reads its logical alignment
// (leading, trailing) by the direction of its own text; this style turns it into the visual
// side of the label's layout direction and follows changes of that direction. An alignment
// given as absolute (Qt::AlignAbsolute) is left as it is.
class ReadingDirectionStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit ReadingDirectionStyle(QStyle *base = nullptr);

    void polish(QWidget *widget) override;
    void unpolish(QWidget *widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ui
