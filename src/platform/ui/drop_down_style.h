#pragma once

#include <QProxyStyle>

namespace ui {

// The application's style for drop-down lists over a base style: a drop-down opens its list under
// the field, sized to show every entry whole up to its most visible items (the style sheet's
// "combobox-popup: 0"), and draws the entries with a styled delegate, so that the style sheet's
// rules for the list's items (height, padding, colours) apply to them.
class DropDownStyle : public QProxyStyle
{
    Q_OBJECT
public:
    explicit DropDownStyle(QStyle *base = nullptr);

    void polish(QWidget *widget) override;
    using QProxyStyle::polish;
};

} // namespace ui
