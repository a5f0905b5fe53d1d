/*
 * Centres a column of widgets between two equal stretches; the layout makes them children of the
 * page, which then owns them.
 */
#include "platform/ui/centred_page.h"

#include <QVBoxLayout>
#include <QWidget>

namespace ui {

QWidget *centredPage(const QList<QWidget *> &children, QWidget *parent)
{
    auto *page = new QWidget(parent);
    auto *layout = new QVBoxLayout(page);
    layout->addStretch(1);
    for (QWidget *child : children)
        layout->addWidget(child, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return page;
}

} // namespace ui
