/*
 * Gives a combo box a styled delegate when it is polished, unless its delegate already is a
 * QStyledItemDelegate or derives from one, so a custom styled delegate stays.
 */
#include "platform/ui/drop_down_style.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QStyledItemDelegate>

namespace ui {

DropDownStyle::DropDownStyle(QStyle *base) : QProxyStyle(base) {}

void DropDownStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    auto *dropDown = qobject_cast<QComboBox *>(widget);
    if (dropDown && !qobject_cast<QStyledItemDelegate *>(dropDown->itemDelegate()))
        dropDown->setItemDelegate(new QStyledItemDelegate(dropDown));
}

} // namespace ui
